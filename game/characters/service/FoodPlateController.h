#pragma once

// A dish object: a plate with food parts that disappear as it is eaten. Each dish's template is made
// here from the dish's kind (bowls for soups, plates with parts for the rest).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "game/core/FoodTypes.h"

namespace engine {
class MeshRenderer;
}

class FoodPlateController : public engine::Component {
 public:
  enum class PlateMesh { FullPlate, EmptyPlate };

  engine::Handle<engine::MeshRenderer> plateRenderer;
  std::vector<engine::Handle<engine::MeshRenderer>> foodInside;
  // The plate's looks full and eaten (a plate without food parts shows the dish on itself).
  engine::Color fullPlateMaterial{0.82f, 0.6f, 0.32f, 1.0f};
  engine::Color emptyPlateMaterial{0.85f, 0.83f, 0.78f, 1.0f};
  engine::Vec3 fullPlate{0.3f, 0.04f, 0.3f};
  engine::Vec3 emptyPlate{0.3f, 0.025f, 0.3f};

  // A dish object of the food under the parent (the catalogue's template of the dish).
  static FoodPlateController& Create(engine::Object& parent, FoodType food);

  // amount is the share left, 0..1. Without food parts the plate shows its empty look below 0.00001;
  // with one part it shows while anything is left; with n parts round-half-even(n x amount) show.
  void Fill(float amount);
  // The number of food parts Fill shows for the amount.
  static int PartsShown(int parts, float amount);
  PlateMesh plateMesh() const { return plateMesh_; }
  FoodType food() const { return food_; }
  bool IsDrawn() const { return drawn_; }
  void ApplyFloorVisibility();

 protected:
  void Update() override { ApplyFloorVisibility(); }

 private:
  FoodType food_ = FoodType::None;
  PlateMesh plateMesh_ = PlateMesh::FullPlate;
  bool drawn_ = true;
};
