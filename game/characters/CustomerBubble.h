#pragma once

// The little world-space bubble above a customer's head: while it waits for an order it shows the
// awaited drink or dish and a ring of patience that empties and turns from green to red; when it leaves
// angry or sleeps it shows the face instead. It turns to the camera about the vertical axis.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/core/DrinkTypes.h"
#include "game/core/FoodTypes.h"

namespace engine {
class Camera;
class MeshRenderer;
}  // namespace engine

class CustomerController;
class DrinkController;

class CustomerBubble : public engine::Component {
 public:
  enum class Face { None, Angry, AngryWaited, Sleep };
  static constexpr int RingSegments = 12;

  void ShowFace(Face face, const engine::Vec3& localPosition);
  void HideFace();
  Face face() const { return face_; }
  // Whether the customer is visible (its floor is shown); the bubble hides with it.
  void SetDrawn(bool drawn) { drawn_ = drawn; }
  // What the bubble shows this frame.
  bool IsShowingOrder() const { return showingOrder_; }
  int RingSegmentsShown() const { return ringShown_; }
  // Where segment i of the ring is (0 at the top, clockwise).
  engine::Vec3 RingSegmentPosition(int i) const;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  void Build();
  void ShowOrder(DrinkType drink, FoodType food, float patience);

  engine::Handle<CustomerController> customer_;
  engine::Handle<engine::Object> bubble_;
  engine::Handle<engine::Object> faceRoot_;
  engine::Handle<engine::MeshRenderer> faceRenderer_;
  engine::Handle<DrinkController> drinkIcon_;
  engine::Handle<engine::Object> dishIcon_;
  engine::Handle<engine::MeshRenderer> dishFood_;
  std::array<engine::Handle<engine::MeshRenderer>, RingSegments> ring_{};
  engine::Handle<engine::Camera> camera_;
  Face face_ = Face::None;
  bool drawn_ = true;
  bool showingOrder_ = false;
  int ringShown_ = 0;
  DrinkType shownDrink_ = DrinkType::None;
};
