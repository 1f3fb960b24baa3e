#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "game/progression/IQuestsScene.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
class Image;
struct Prefab;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine
class QuestItemRenderer;
class QuestTaskData;

// One task row of the quests screen: the task's text and progress, and the button that collects its
// points once the task is completed.
class QuestTaskRenderer : public engine::Component {
 public:
  using CollectCallback = std::function<void(int, engine::Vec3)>;

  engine::Handle<engine::Text> taskText;
  engine::Handle<engine::Text> progressText;
  engine::Handle<engine::Text> pointsAmount;
  engine::Handle<engine::Button> pointButton;
  engine::Handle<engine::RectTransform> glowImage;
  CollectCallback onCollect;
  QuestTaskData* taskData = nullptr;
  engine::RoutineHandle questPointAnimation;
  bool isAnimating = false;

  // The rectangle of the points button's image: where the tutorial points.
  engine::RectTransform* PointsButton() const;

  void Setup(QuestTaskData* task, CollectCallback collect);
  void Refresh();
  void OnQuestPointCollect();
  engine::Routine QuestPointAnimation();
  engine::Routine DoNotSeenAnimation();

 protected:
  void Update() override;
};

// The quest board and its reward track: four task rows above, and below a strip along the point bar
// with one reward row at the points each reward needs. Collected points fly into the bar as tokens.
// Animations run in real time, so they play while the game is paused.
class QuestsPopup : public Popup {
 public:
  static constexpr float LeftPadding = 75;
  static constexpr float RightPadding = 75;
  static constexpr float OnePointWidth = 15;
  // The rows' height on the strip, below its top.
  static constexpr float RowOffset = -110;

  const engine::Prefab* itemCoinPrefab = nullptr;
  const engine::Prefab* itemFloorTileRenderer = nullptr;
  const engine::Prefab* itemFoodRenderer = nullptr;
  const engine::Prefab* itemPropRenderer = nullptr;
  const engine::Prefab* itemStaffRenderer = nullptr;
  engine::Handle<engine::RectTransform> itemsParent;
  engine::Handle<engine::RectTransform> pointsParent;
  engine::Handle<engine::Text> pointsLabel;
  engine::Handle<engine::Image> barFill;
  engine::Handle<engine::RectTransform> contentPanel;
  engine::Handle<engine::ScrollRect> scrollView;
  std::array<engine::Handle<QuestTaskRenderer>, 4> questTaskRenderers;
  const engine::Prefab* questPointPrefab = nullptr;
  engine::Handle<engine::RectTransform> animationPanel;
  std::vector<engine::Handle<QuestItemRenderer>> questRewards;
  engine::RoutineHandle pointsParentAnimation;
  bool IsOpenBulid = false;

  void Setup(IQuestsScene* tavernController);
  void Populate(IQuestsScene* tavernController);
  void MoveScroll();
  void CollectQuestPoints(int amount, engine::Vec3 pointPosition);
  engine::Routine AnimatePointParent(float delay, float duration);
  engine::Routine AnimatePoints(engine::Handle<engine::Image> point, engine::Vec2 startPos, float delay,
                                float duration);
  engine::Routine StartTimeBulid();

  // The tokens made so far, in the order they were made (each stays, hidden, once it arrived).
  const std::vector<engine::Handle<engine::Image>>& Tokens() const { return tokens_; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  // The marker's x and the bar's width for the points collected, clamped to the track.
  float TrackX() const;
  void PlacePointBar(float x);
  float LastPoints() const;
  engine::Vec2 PointsParentInPanel() const;

  engine::RoutineHandle adTimer_;
  std::vector<engine::Handle<engine::Image>> tokens_;
};
