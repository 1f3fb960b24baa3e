/*
 * Builds a dish out of simple shapes and shows how much of it is left and whether its floor is in
 * view. Create assembles the plate and its food pieces, Fill activates as many pieces as the
 * remaining amount calls for, and each Update runs the floor check. Fill switches the pieces'
 * objects while the floor check switches the renderers, so hiding a floor and showing it again
 * does not bring eaten pieces back.
 */
#include "game/characters/service/FoodPlateController.h"

#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/service/ServiceLooks.h"
#include "game/core/StructureModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/UtilExtensionMethods.h"

namespace {

using engine::Color;
using engine::Vec3;

// Any food without a case of its own, including a newly added one, gets the baked colour of the
// default.
Color FoodColour(FoodType food) {
  switch (food) {
    case FoodType::Fish1:
    case FoodType::FishAlt:
    case FoodType::FishStew:
      return Color(0.85f, 0.62f, 0.45f);
    case FoodType::DrumstickBucket:
    case FoodType::Turkey:
      return Color(0.72f, 0.42f, 0.2f);
    case FoodType::Steak:
    case FoodType::Ham:
      return Color(0.6f, 0.25f, 0.2f);
    case FoodType::FruitBowl:
    case FoodType::StrawberryCake:
      return Color(0.85f, 0.25f, 0.3f);
    case FoodType::TomatoSoup:
      return Color(0.8f, 0.2f, 0.12f);
    case FoodType::VegetableSoup:
    case FoodType::LeekSoup:
    case FoodType::GreenPeas:
      return Color(0.45f, 0.65f, 0.25f);
    case FoodType::MushroomSoup:
      return Color(0.6f, 0.5f, 0.38f);
    case FoodType::Cheese:
    case FoodType::CoconutPudding:
      return Color(0.95f, 0.82f, 0.4f);
    default:
      return Color(0.82f, 0.6f, 0.32f);  // bread, rolls, pies and cakes
  }
}

}  // namespace

FoodPlateController& FoodPlateController::Create(engine::Object& parent, FoodType food) {
  engine::Runtime& rt = parent.runtime();
  const ServiceLooks* looks = ServiceLooks::Find(rt);
  engine::Object& o = rt.CreateObject("Dish " + std::string(engine::EnumName(food)), &parent);
  auto& plate = o.AddComponent<FoodPlateController>();
  plate.food_ = food;
  plate.fullPlateMaterial = FoodColour(food);
  const bool soup = UtilExtensionMethods::IsSoup(food);
  auto& dish = ServiceLooks::AddShape(o, looks, ServiceLooks::Cylinder,
                                      soup ? Color(0.55f, 0.36f, 0.2f) : Color(0.85f, 0.83f, 0.78f), "Plate");
  dish.transform().set_localScale(soup ? Vec3(0.2f, 0.07f, 0.2f) : Vec3(0.3f, 0.025f, 0.3f));
  // The height is half the y scale above (0.07 gives 0.035, 0.025 gives 0.0125), so a centred
  // shape one unit high rests on the dish's origin. Change the two together.
  dish.transform().set_localPosition(Vec3(0.0f, soup ? 0.035f : 0.0125f, 0.0f));
  plate.plateRenderer = &dish;
  // A soup is one surface; other dishes are a few pieces around the plate.
  const int parts = soup ? 1 : 3;
  for (int i = 0; i < parts; ++i) {
    auto& piece = ServiceLooks::AddShape(o, looks, soup ? ServiceLooks::Cylinder : ServiceLooks::Sphere,
                                         FoodColour(food), "Food");
    if (soup) {
      // Narrower than the bowl (0.17 against 0.2), which leaves a rim around the soup.
      piece.transform().set_localScale(Vec3(0.17f, 0.01f, 0.17f));
      piece.transform().set_localPosition(Vec3(0.0f, 0.065f, 0.0f));
    } else {
      // 2.094 radians is about a third of a turn, so the three pieces sit at roughly 0, 120 and
      // 240 degrees on a circle of radius 0.06.
      const float a = 2.094f * static_cast<float>(i);
      piece.transform().set_localScale(Vec3(0.1f, 0.07f, 0.1f));
      piece.transform().set_localPosition(Vec3(0.06f * std::cos(a), 0.05f, 0.06f * std::sin(a)));
    }
    // The order here is the order of eating in reverse: Fill keeps the lowest indices, so the last
    // piece added disappears first.
    plate.foodInside.push_back(&piece);
  }
  return plate;
}

int FoodPlateController::PartsShown(int parts, float amount) {
  if (parts <= 0) return 0;
  // Rounding up keeps a single part visible to the end: 0.01 still gives 1, and only 0 gives 0.
  if (parts == 1) return static_cast<int>(std::ceil(amount));
  // With 3 parts, 0.5 gives 1.5 and shows 2, while 0.1 gives 0.3 and shows none, so a plate can
  // look empty shortly before the amount reaches 0.
  return engine::Mathf::RoundToInt(static_cast<float>(parts) * amount);
}

void FoodPlateController::Fill(float amount) {
  if (foodInside.empty()) {
    // The plate look is tracked only for dishes without food parts; for the others plateMesh_
    // keeps its initial FullPlate.
    plateMesh_ = amount < 0.00001f ? PlateMesh::EmptyPlate : PlateMesh::FullPlate;
    if (plateRenderer) {
      plateRenderer->set_instanceColor(plateMesh_ == PlateMesh::EmptyPlate ? Color(0.85f, 0.83f, 0.78f)
                                                                           : FoodColour(food_));
    }
    return;
  }
  const int shown = PartsShown(static_cast<int>(foodInside.size()), amount);
  for (std::size_t i = 0; i < foodInside.size(); ++i) {
    // Every piece is set on each call, so a larger amount later brings pieces back.
    if (foodInside[i]) foodInside[i]->object().SetActive(static_cast<int>(i) < shown);
  }
}

void FoodPlateController::ApplyFloorVisibility() {
  const TemporaryModel* temp = TemporaryModel::I();
  const bool drawn =
      (temp ? temp->CurrentLevel : 0) >= StructureModel::CalculateLevel(transform().position().y);
  drawn_ = drawn;
  if (plateRenderer) plateRenderer->set_enabled(drawn);
  for (const auto& part : foodInside) {
    if (part) part->set_enabled(drawn);
  }
}
