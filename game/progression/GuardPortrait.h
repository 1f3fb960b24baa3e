#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/TavernData.h"

namespace engine {
class Button;
class Image;
class InputField;
class RawImage;
class RenderTexture;
}  // namespace engine

// A guard's tile: its figure and name, or an add button with a notification dot when there is none.
// The picture is the tile's own copy of what the guard renderer draws.
class GuardPortrait : public engine::Component {
 public:
  engine::Handle<engine::RawImage> portraitImage;
  engine::Handle<engine::InputField> nameLabel;
  engine::Handle<engine::Button> addButton;
  engine::Handle<engine::Button> backgroundButton;
  engine::Handle<engine::Image> notificationIcon;
  TavernData::StaffType staffType = TavernData::StaffType::Guard;
  std::optional<TavernData::GuardInfo> guardInfo;
  // The scene hub the hire screen is opened with.
  engine::Handle<engine::Component> tavernController;
  std::shared_ptr<engine::RenderTexture> portraitMaterial;

  // guard none makes an add tile.
  void Setup(engine::Component* controller, const TavernData::GuardInfo* guard, TavernData::StaffType type,
             bool forceDisableBgClick, bool hasXpAndMood);
  void AddNew();
  void OnPortraitClick();
  void OnEndEdit(const std::string& text);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscription nameEdited_;
};
