/*
 * Gives each kitchen prop its kind and its extra parts, and shows its state while the tavern runs.
 * Init comes first: it takes the kind from the catalogue, and SetupTemplate then uses that kind to
 * decide which parts to build. SetLiquid and UpdateNotification later switch those parts on and
 * off, and do nothing on a prop that has no such part.
 */
#include "game/characters/service/KitchenProp.h"

#include <exception>

#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/service/FoodsReadyStation.h"
#include "game/characters/service/ServiceLooks.h"
#include "game/core/FoodsModel.h"
#include "game/core/VisualSettings.h"

void KitchenProp::Init(int prefabId, ICustomerRegistry* customerSpawner) {
  if (const VisualSettings::PropInfo* info = VisualSettings::I()->FindPropInfo(prefabId)) {
    // Type keeps its old value, Crate by default, when the id is unknown or its entry is not a
    // kitchen one. It must be settled before SetupTemplate, which branches on it.
    if (const auto* kitchen = dynamic_cast<const VisualSettings::KitchenPropInfo*>(info))
      Type = kitchen->KitchenPropType;
  }
  // The template's parts come with the kind (a cauldron's surface, a crate's icon, a counter's docks).
  SetupTemplate();
  if (FoodsReadyStation* station = foodReadyStation.get()) station->Init(customerSpawner);
}

void KitchenProp::SetupTemplate() {
  const ServiceLooks* looks = ServiceLooks::Find(runtime());
  if (!foodParent) {
    engine::Object& parent = runtime().CreateObject("FoodParent", &object());
    parent.transform().set_localPosition(engine::Vec3(0.0f, 1.0f, 0.0f));
    foodParent = &parent;
  }
  if (!cauldronLiquid && Type == TavernData::KitchenPropType::Cauldron) {
    auto& r = ServiceLooks::AddShape(object(), looks, ServiceLooks::Cylinder, engine::Color(0.3f, 0.5f, 0.8f),
                                     "CauldronLiquid");
    r.transform().set_localPosition(engine::Vec3(0.0f, 0.85f, 0.0f));
    r.transform().set_localScale(engine::Vec3(0.8f, 0.02f, 0.8f));
    // The surface starts hidden and appears once SetLiquid is called with isActive true.
    r.object().SetActive(false);
    cauldronLiquid = &r;
  }
  if (!notificationIcon && Type == TavernData::KitchenPropType::Crate) {
    engine::Object& icon = runtime().CreateObject("MissingIngredientIcon", &object());
    icon.transform().set_localPosition(engine::Vec3(0.0f, 2.0f, 0.0f));
    ServiceLooks::AddShape(icon, looks, ServiceLooks::Sphere, engine::Color(0.9f, 0.15f, 0.1f), "Icon")
        .transform()
        .set_localScale(engine::Vec3(0.4f));
    icon.SetActive(false);
    notificationIcon = &icon;
  }
}

void KitchenProp::SetLiquid(int, bool isActive, const engine::Color& color) {
  engine::MeshRenderer* surface = cauldronLiquid.get();
  if (!surface) return;
  surface->object().SetActive(isActive);
  if (!isActive) return;
  using engine::Color;
  LiquidTexture texture = LiquidTexture::None;
  // The comparisons are exact, so a caller must pass precisely one of these five colours; a
  // slightly darker blue matches nothing.
  if (color == Color(0.0f, 0.0f, 1.0f, 1.0f)) {
    texture = LiquidTexture::Blue;
  } else if (color == Color(1.0f, 0.0f, 0.0f, 1.0f)) {
    texture = LiquidTexture::Red;
  } else if (color == Color(1.0f, 0.92156863f, 0.015686275f, 1.0f)) {
    texture = LiquidTexture::Yellow;
  } else if (color == Color(0.0f, 1.0f, 0.0f, 1.0f)) {
    texture = LiquidTexture::Green;
  } else if (color == Color(1.0f, 1.0f, 1.0f, 1.0f)) {
    texture = LiquidTexture::White;
  } else {
    // The surface is already visible here and keeps the colour it had before.
    return;
  }
  liquidTexture_ = texture;
  // Indexed by LiquidTexture, so the entries must follow the enum's order: Red is 2 and picks the
  // third entry. The None slot only keeps the indices aligned, since an unmatched colour has
  // returned above.
  const engine::Color looks[] = {liquidTextureBlue,   liquidTextureBlue,  liquidTextureRed,
                                 liquidTextureYellow, liquidTextureGreen, liquidTextureWhite};
  surface->set_instanceColor(looks[static_cast<int>(texture)]);
}

void KitchenProp::UpdateNotification(bool isNormalMode) {
  if (Type != TavernData::KitchenPropType::Crate || !notificationIcon) return;
  bool shown = false;
  FoodsModel* foods = FoodsModel::I();
  if (isNormalMode && foods) {
    try {
      const FoodsModel::CrateInfo& crate = foods->GetCrateInfo(Id);
      for (const auto& slot : crate.Ingredients) {
        const IngredientType t = slot.Type;
        const bool basic = t == IngredientType::Wheat || t == IngredientType::Fruit ||
                           t == IngredientType::Vegetable || t == IngredientType::Meat;
        // One empty slot is enough: a crate out of Meat shows the icon if the menu needs Meat,
        // however full its other slots are.
        if (basic && slot.Amount == 0 && foods->IsIngredientNeeded(t)) {
          shown = true;
          break;
        }
      }
    } catch (const std::exception&) {
      shown = false;  // a crate without a record shows nothing
    }
  }
  // The object is switched only when the state changes, so repeated calls with the same result
  // cost nothing.
  if (notificationIcon->activeSelf() != shown) notificationIcon->SetActive(shown);
}
