#include "game/building/PropController.h"

#include "engine/core/Object.h"
#include "engine/render/models/ModelLibrary.h"
#include "game/building/BuildingMaterials.h"
#include "game/ui/GlowObject.h"

bool PropController::IsFlippable() const {
  return PropType == TavernData::PropType::Bar || PropType == TavernData::PropType::SpiralStairs;
}

std::vector<engine::Bounds> PropController::GetAllColliderBounds() const {
  std::vector<engine::Bounds> boxes;
  AppendColliderBounds(boxes);
  return boxes;
}

void PropController::AppendColliderBounds(std::vector<engine::Bounds>& boxes) const {
  if (!colliders.empty()) {
    for (const auto& collider : colliders) {
      if (collider) boxes.push_back(collider->bounds());
    }
    return;
  }
  for (const auto& component : object().components()) {
    if (const auto* collider = engine::Object::As<const engine::Collider>(component.get()))
      boxes.push_back(collider->bounds());
  }
}

int PropController::GetBoundPadding() const {
  switch (PropType) {
    case TavernData::PropType::Seat:
      return 0;
    case TavernData::PropType::Table:
      return 2;
    default:
      return 1;
  }
}

void PropController::ActivateOutline() {
  if (outline) outline->TurnOn(BuildingMaterials::AddonsMaterialOutline);
}

void PropController::DeactivateOutline() {
  if (!outline) return;
  if (PropType == TavernData::PropType::RemovableObject) {
    outline->TurnOff(std::nullopt);
  } else {
    outline->TurnOff(std::string(BuildingMaterials::AddonsMaterial));
  }
}

void PropController::RefreshColor(FurnitureColor newColor) {
  // Looked up for both kinds of prop: it refuses a colour that has no material, None included.
  const auto& material = BuildingMaterials::GetColoredMaterial(newColor, usesAlphaMat);
  if (colorModels && colorModel) {
    const auto& mesh =
        colorModels->Meshes(colorModel->name, BuildingMaterials::FurnitureColorValue(newColor)).body;
    for (auto& renderer : coloredMeshes) {
      if (renderer) renderer->set_sharedMesh(mesh);
    }
  } else {
    for (auto& renderer : coloredMeshes) {
      if (renderer) renderer->set_sharedMaterial(material);
    }
  }
  coloredMaterial_ = ColoredMaterial{newColor, usesAlphaMat};
}
