#pragma once

// Every kitchen prop: crate, cauldron, stove, oven, basin, spice shelf, chopping table, plate shelf and
// counter. The counter is a KitchenCounterController with docks and a ready station; a crate shows an
// icon while a needed basic ingredient has run out; a cauldron shows its soup's surface while a chef
// cooks in it.

#include <optional>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "game/building/PropController.h"
#include "game/core/TavernData.h"

namespace engine {
class MeshRenderer;
}

class FoodsReadyStation;
class ICustomerRegistry;

class KitchenProp : public PropController {
 public:
  enum class LiquidTexture { None, Blue, Red, Yellow, Green, White };

  // ---- Set with the template -----------------------------------------------------------------
  engine::Handle<engine::Object> foodParent;
  engine::Handle<FoodsReadyStation> foodReadyStation;
  engine::Handle<engine::MeshRenderer> cauldronLiquid;
  engine::Handle<engine::Object> notificationIcon;
  // The surface looks of the liquid colours.
  engine::Color liquidTextureBlue{0.25f, 0.4f, 0.85f, 1.0f};
  engine::Color liquidTextureRed{0.75f, 0.2f, 0.12f, 1.0f};
  engine::Color liquidTextureYellow{0.9f, 0.75f, 0.25f, 1.0f};
  engine::Color liquidTextureGreen{0.4f, 0.65f, 0.25f, 1.0f};
  engine::Color liquidTextureWhite{0.92f, 0.9f, 0.85f, 1.0f};

  TavernData::KitchenPropType Type = TavernData::KitchenPropType::Crate;
  // The chef that has reserved the prop; while set it can be neither sold nor rotated.
  std::optional<int> IsInUseById;

  // The kind from the catalogue entry, the template's parts (SetupTemplate), and a counter's ready
  // station initialised with the customers' registry (the spawner).
  void Init(int prefabId, ICustomerRegistry* customerSpawner);
  engine::Object* FoodParent() const { return foodParent.get(); }
  FoodsReadyStation* FoodReadyStation() const { return foodReadyStation.get(); }

  // Shows or hides the cauldron's surface; the texture follows the exact standard colour (blue, red,
  // yellow, green, white); any other colour keeps the current texture. The chef id does not enter.
  void SetLiquid(int chefId, bool isActive, const engine::Color& color);
  LiquidTexture CurrentLiquidTexture() const { return liquidTexture_; }
  // Crates only: shown in normal mode while a Wheat, Fruit, Vegetable or Meat slot the menu needs is
  // empty.
  void UpdateNotification(bool isNormalMode);

  // Makes the template's parts the model lacks (food parent, cauldron surface, crate icon); keeps
  // those already set.
  virtual void SetupTemplate();

 protected:
  LiquidTexture liquidTexture_ = LiquidTexture::None;
};
