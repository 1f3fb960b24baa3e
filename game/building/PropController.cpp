/*
 * Supplies a prop's collision and obstacle boxes and switches its outline and colour. Obstacles
 * come from the colliders, and only a prop that yields none falls back on modelObstacles, local
 * boxes of the kind ObstaclesOfModel builds, which are carried into world space on each call.
 */
#include "game/building/PropController.h"

#include <glm/common.hpp>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/render/models/ModelDefinition.h"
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

// Only direct children are searched, and the first with the name decides, even if it has no
// renderer.
engine::MeshRenderer* PropController::BodyRenderer() const {
  for (engine::Transform* child : transform().children()) {
    if (child->object().name() == BodyNodeName) return child->object().GetComponent<engine::MeshRenderer>();
  }
  return nullptr;
}

// A filled colliders list replaces the search of the prop's own components, even if all its
// entries are empty. Boxes are added behind those already in the vector.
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

void PropController::AppendObstacleBounds(std::vector<engine::Bounds>& boxes) const {
  // The vector may arrive with boxes in it, so growth, not emptiness, shows whether a collider was
  // found.
  const std::size_t before = boxes.size();
  AppendColliderBounds(boxes);
  if (boxes.size() > before || modelObstacles.empty()) return;
  const engine::Mat4 toWorld = transform().localToWorldMatrix();
  for (const engine::Bounds& local : modelObstacles) {
    const engine::Vec3 lo = local.min(), hi = local.max();
    engine::Bounds world;
    // Each bit of corner picks one axis's high side: 5 is binary 101, so high x, low y, high z.
    // All eight are needed because a turned box can have its extremes at any of them.
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vec3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                           (corner & 4) ? hi.z : lo.z);
      const engine::Vec3 w = engine::Matrix4x4::MultiplyPoint(toWorld, p);
      // The first corner starts the box; otherwise the default box's own extent would be included.
      if (corner == 0) {
        world.SetMinMax(w, w);
      } else {
        world.Encapsulate(w);
      }
    }
    boxes.push_back(world);
  }
}

std::vector<engine::Bounds> PropController::ObstaclesOfModel(const engine::ModelDefinition& model) {
  std::vector<engine::Bounds> boxes;
  for (const engine::ModelPart& part : model.parts) {
    const engine::Quat turn = engine::Quaternion::Euler(part.rotation.x, part.rotation.y, part.rotation.z);
    // Corners are turned about the part's centre and then moved by its offset, so a 2 x 1 x 1 part
    // turned 90 about y takes up 1 x 1 x 2 in the prop's space.
    const engine::Vec3 half = part.size * 0.5f;
    engine::Vec3 lo(0.0f), hi(0.0f);
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vec3 c((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                           (corner & 4) ? half.z : -half.z);
      const engine::Vec3 p = part.offset + turn * c;
      lo = corner == 0 ? p : glm::min(lo, p);
      hi = corner == 0 ? p : glm::max(hi, p);
    }
    // A part that begins at head height or above can be walked under.
    if (lo.y >= HeadHeight) continue;
    // A little below the floor, so that the box spans the floor's height wherever the prop stands.
    lo.y = -0.1f;
    engine::Bounds box;
    // A part lying wholly below -0.1 would have its top under the new bottom; raising the top to
    // lo keeps the box from turning inside out.
    box.SetMinMax(lo, glm::max(hi, lo));
    boxes.push_back(box);
  }
  return boxes;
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
  // The glow puts back the materials it took when the prop started.
  if (outline) outline->TurnOff(nullptr);
}

void PropController::RefreshColor(FurnitureColor newColor) {
  // Looked up for both kinds of prop: it refuses a colour that has no material, None included.
  const auto& material = BuildingMaterials::GetColoredMaterial(newColor, usesAlphaMat);
  // A prop with colour models shows a colour by changing its mesh and keeps its material; any
  // other keeps its mesh and changes the material.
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
