#pragma once

#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/render/figure/Figure.h"
#include "game/core/TavernData.h"
#include "game/localisation/Language.h"
#include "game/staff/IStaffScene.h"

namespace engine {
class Button;
class Camera;
class Image;
class Runtime;
class InputField;
class RawImage;
class RenderTexture;
class Text;
}  // namespace engine
class Quillnote;

// A card of one employee, a candidate or an empty add slot: portrait, name, level, experience bar,
// mood icon with its tooltip text and a notification dot. The portrait is the employee's figure drawn
// into the card's own texture by the scene's PortraitStudio.
class StaffPortrait : public engine::Component {
 public:
  engine::Handle<engine::Image> background;
  engine::Handle<engine::RawImage> portrait;
  engine::Handle<engine::InputField> nameField;
  engine::Handle<engine::Text> levelLabel;
  engine::Handle<engine::Button> addButton;
  engine::Handle<engine::Button> backgroundButton;
  engine::Handle<engine::Image> xpFill;
  engine::Handle<engine::Image> xpBackground;
  engine::Handle<engine::Text> xpLabel;
  engine::Handle<engine::Image> notificationIcon;
  engine::Handle<engine::Button> moodButton;
  engine::Handle<engine::Image> moodIcon;
  // The mood's hover tooltip; its text is filled every frame while the mood button shows.
  engine::Handle<Quillnote> moodTooltip;

  StaffType staffType = StaffType::Bartender;
  std::optional<StaffInfo> staffInfo;
  bool hasXpAndMood = false;
  StaffSceneRef tavernController;

  // staffInfo null makes an add card.
  void Setup(IStaffScene* controller, const StaffInfo* info, StaffType type, bool forceDisableBgClick,
             bool hasXpAndMoodShown);
  void AddNew();
  void OnPortraitClick();
  void OnEndEdit(const std::string& text);

  // The texture the figure is drawn into (none for an add card).
  const engine::RenderTexture* PortraitTexture() const { return texture_.get(); }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void UpdateCard();
  bool FreeDockExists() const;

  engine::Subscription staffUpdated_;
  engine::Subscription nameEdited_;
  std::shared_ptr<engine::RenderTexture> texture_;
  int shownMood_ = -1;
  LanguageType language_ = LanguageType::English;
};

// Draws staff figures into textures, one picture per call, far below the tavern where no other camera
// looks. One per scene, made on first use.
class PortraitStudio : public engine::Component {
 public:
  static constexpr int TextureSize = 192;
  // Draws the record's figure (its role's apron and hat) into the texture.
  static void Draw(engine::Runtime& runtime, const StaffInfo& info, engine::RenderTexture& texture);
  // The looks of a record's figure, the same for the same record.
  static engine::FigureLooks LooksOf(const StaffInfo& info);

 private:
  engine::Handle<engine::Camera> camera_;
  engine::FigureKit kit_;
};
