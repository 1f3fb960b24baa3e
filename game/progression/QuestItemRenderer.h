#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/core/QuestsData.h"
#include "game/progression/IQuestsScene.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class Time;
}  // namespace engine

// The pulse of something waiting to be claimed: half a second up and half a second down, brightness 1
// to 2 and scale 1 to 1.1, eased out on the way up and in on the way down. The routines that show it
// advance it by each frame's real time.
class ClaimPulse {
 public:
  struct Look {
    float brightness;
    float scale;
  };
  Look Advance(float unscaledDeltaTime);

 private:
  float t_ = 0;
  bool rising_ = true;
};

// One reward of the quest track on the quests screen: waiting (its points shown, no button),
// claimable (pulsing, its button active) or claimed (dimmed). The kinds below show the reward and
// carry out its claim. The entry shown is the quests model's own track record.
class QuestItemRenderer : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> rectTransform;
  engine::Handle<engine::RectTransform> container;
  engine::Handle<engine::Image> bgImage;
  engine::Handle<engine::Button> clickButton;
  engine::Handle<engine::CanvasGroup> canvasGroup;
  engine::Handle<engine::Text> pointsNeededLabel;
  engine::RoutineHandle claimAnimation;
  QuestsData::QuestReward* questReward = nullptr;

  engine::RectTransform* RectTransform() const { return rectTransform.get(); }

  void InitBase();
  // Brings the row in line with the quest points collected.
  void OnQuestPointsUpdated();
  void OnClicked();
  // The base plays the reward sound; the kinds add their effect.
  virtual void OnClaim();
  void OnClaimNotReady();
  void OnClaimCompleted();
  void ResetAnimation();
  engine::Routine ReadyForClaimAnimation();

  // The state the row shows.
  bool IsClaimable() const;

 protected:
  void SetEntry(QuestsData::QuestReward& entry);
  // The entry marked claimed in the track and the model, and the row dimmed.
  void CompleteClaim();
  static void SetClaimedText(engine::Text* label);
};

class QuestItemCoinRenderer : public QuestItemRenderer {
 public:
  engine::Handle<engine::Text> coinLabel;
  QuestsData::QuestRewardMoney* questInfo = nullptr;

  void Init(QuestsData::QuestRewardMoney& info);
  void OnClaim() override;
};

class QuestItemFoodRenderer : public QuestItemRenderer {
 public:
  engine::Handle<engine::Image> foodIcon;
  engine::Handle<engine::Text> titleLabel;
  QuestsData::QuestRewardFood* questInfo = nullptr;

  void Init(QuestsData::QuestRewardFood& info);
  void OnClaim() override;
};

class QuestItemPropRenderer : public QuestItemRenderer {
 public:
  engine::Handle<engine::Image> propIcon;
  engine::Handle<engine::Text> titleLabel;
  QuestsData::QuestRewardProp* questInfo = nullptr;

  void Init(QuestsData::QuestRewardProp& info);
  void OnClaim() override;
};

class QuestItemTileRenderer : public QuestItemRenderer {
 public:
  engine::Handle<engine::Image> floorIcon;
  engine::Handle<engine::Text> titleLabel;
  QuestsData::QuestRewardFloorTile* questInfo = nullptr;

  void Init(QuestsData::QuestRewardFloorTile& info);
  void OnClaim() override;
};

class QuestItemStaffRenderer : public QuestItemRenderer {
 public:
  // The slot the scene puts the portrait card into.
  engine::Handle<engine::RectTransform> staffPortrait;
  engine::Handle<engine::Text> titleLabel;
  QuestsSceneRef tavernController;
  QuestsData::QuestRewardStaff* questInfo = nullptr;

  void Init(QuestsData::QuestRewardStaff& info, IQuestsScene* controller);
  void OnClaim() override;
};
