#pragma once

// The views of the adventure screens: an adventure card (an offer, one under way or one completed,
// which pulses while it waits to be claimed and is claimed by a click) and an adventurer's portrait
// (which the start screen lets the player pick).

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/core/AdventuresModel.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class AdventureRenderer : public engine::Component {
 public:
  engine::Handle<engine::Text> title;
  engine::Handle<engine::Text> ingredientLabel;
  engine::Handle<engine::Text> difficultyLabel;
  engine::Handle<engine::Text> costLabel;
  engine::Handle<engine::Image> bgImage;
  engine::Handle<engine::Image> icon;
  engine::Handle<engine::Button> clickButton;
  engine::Handle<engine::RectTransform> container;
  AdventureData adventureData;
  std::function<void(bool)> onAdventureUpdated;
  engine::RoutineHandle readyForClaimAnimation;

  // Throws when the adventure's type index is outside its ingredient's list of kinds.
  void Setup(const AdventureData& adventure, bool forceUnclickable,
             std::function<void(bool)> onAdventureUpdated);
  void OnRendererClicked();
  void RemoveAdventure();
  void ResetAnimation();
  // Repeats until stopped: the background brightens to 2 and the card grows to 1.1, and back.
  engine::Routine ReadyForClaimAnimation();

 protected:
  void OnDisable() override;

 private:
  void Claim();
};

class AdventurerRenderer : public engine::Component {
 public:
  engine::Handle<engine::Image> portrait;
  engine::Handle<engine::Image> portraitOverlay;
  engine::Handle<engine::Image> checkmark;
  engine::Handle<engine::Button> portraitButton;
  engine::Handle<engine::Text> powerLabel;
  ::Adventurer adventurer;
  std::function<void()> onSelectionChange;
  bool IsSelected = false;

  int Id() const { return adventurer.Id; }
  int Power() const { return adventurer.Power; }

  void Setup(const ::Adventurer& adventurer, bool isClickable, std::function<void()> onSelectionChange);
  void OnClick();
};

// The kind of an adventure (its title key and picture); throws std::out_of_range when the type index
// is outside its ingredient's list.
const AdventureType& GetAdventureType(const AdventureData& adventure);
// The portrait sprite of an adventurer's seed; empty when the catalogue has none.
std::string GetAdventurerIcon(int seed);
