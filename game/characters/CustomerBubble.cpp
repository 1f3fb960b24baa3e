/*
 * Builds two child objects once, an order bubble and a face, and picks which of them is active in
 * each LateUpdate. Callers only record state through the face and visibility setters; the change
 * is seen when LateUpdate next runs. A set face wins over the order, and an undrawn customer shows
 * neither. The order side is polled from the controller found among the parents, so nobody has to
 * tell the bubble that an order was placed or served.
 */
#include "game/characters/CustomerBubble.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/CustomerController.h"
#include "game/characters/service/DrinkController.h"
#include "game/characters/service/ServiceLooks.h"

namespace {

using engine::Color;
using engine::Vec3;

}  // namespace

void CustomerBubble::Awake() {
  Build();
}

void CustomerBubble::Build() {
  customer_ = GetComponentInParent<CustomerController>(true);
  engine::Runtime& rt = runtime();
  const ServiceLooks* looks = ServiceLooks::Find(rt);
  engine::Object& bubble = rt.CreateObject("Bubble", &object());
  bubble_ = &bubble;
  ServiceLooks::AddShape(bubble, looks, ServiceLooks::Sphere, Color(0.98f, 0.96f, 0.9f), "Back")
      .transform()
      .set_localScale(Vec3(0.5f, 0.5f, 0.12f));
  // The drink as a small mug or goblet in the bubble.
  engine::Object& drink = rt.CreateObject("DrinkIcon", &bubble);
  // LateUpdate points local +z at the camera, so a positive z puts the icons on the viewer's side
  // of the back shape, which is centred at 0.
  drink.transform().set_localPosition(Vec3(0.0f, -0.14f, 0.07f));
  drink.transform().set_localScale(Vec3(1.9f));
  drinkIcon_ = &drink.AddComponent<DrinkController>();
  // The dish as a plate seen from the side with its food on it.
  engine::Object& dish = rt.CreateObject("DishIcon", &bubble);
  dish.transform().set_localPosition(Vec3(0.0f, -0.06f, 0.07f));
  ServiceLooks::AddShape(dish, looks, ServiceLooks::Cylinder, Color(0.88f, 0.86f, 0.8f), "Plate")
      .transform()
      .set_localScale(Vec3(0.32f, 0.04f, 0.32f));
  auto& food = ServiceLooks::AddShape(dish, looks, ServiceLooks::Sphere, Color(0.8f, 0.5f, 0.25f), "Food");
  food.transform().set_localScale(Vec3(0.2f, 0.14f, 0.2f));
  food.transform().set_localPosition(Vec3(0.0f, 0.08f, 0.0f));
  dishFood_ = &food;
  dishIcon_ = &dish;
  for (int i = 0; i < RingSegments; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / RingSegments;
    auto& seg = ServiceLooks::AddShape(bubble, looks, ServiceLooks::Box, Color(0.3f, 0.8f, 0.3f), "Ring");
    seg.transform().set_localPosition(Vec3(0.31f * std::sin(a), 0.31f * std::cos(a), 0.0f));
    // Turning by the segment's own angle keeps its long side along the circle: i = 3 sits at
    // (0.31, 0) and is turned by -90 degrees.
    seg.transform().set_localEulerAngles(Vec3(0.0f, 0.0f, -static_cast<float>(i) * 360.0f / RingSegments));
    seg.transform().set_localScale(Vec3(0.13f, 0.06f, 0.06f));
    ring_[static_cast<std::size_t>(i)] = &seg;
  }
  bubble.SetActive(false);
  engine::Object& face = rt.CreateObject("Face", &object());
  auto& r = ServiceLooks::AddShape(face, looks, ServiceLooks::Sphere, Color(0.9f, 0.2f, 0.15f), "Face");
  r.transform().set_localScale(Vec3(0.35f));
  faceRenderer_ = &r;
  faceRoot_ = &face;
  face.SetActive(false);
}

// An index outside the ring or a segment that is gone gives the bubble's own position.
engine::Vec3 CustomerBubble::RingSegmentPosition(int i) const {
  const engine::MeshRenderer* seg =
      i >= 0 && i < RingSegments ? ring_[static_cast<std::size_t>(i)].get() : nullptr;
  return seg ? seg->transform().position() : transform().position();
}

void CustomerBubble::ShowFace(Face face, const Vec3& localPosition) {
  face_ = face;
  transform().set_localPosition(localPosition);
  if (faceRenderer_) {
    faceRenderer_->set_instanceColor(face == Face::Sleep         ? Color(0.45f, 0.6f, 0.95f)
                                     : face == Face::AngryWaited ? Color(0.95f, 0.35f, 0.1f)
                                                                 : Color(0.9f, 0.12f, 0.1f));
  }
}

void CustomerBubble::HideFace() {
  face_ = Face::None;
}

void CustomerBubble::ShowOrder(DrinkType drink, FoodType food, float patience) {
  if (drink != DrinkType::None) {
    // ShowOrder runs on every frame with an order showing, so the mug is set up again only when
    // the drink changes.
    if (drinkIcon_ && shownDrink_ != drink) drinkIcon_->SetData(drink, true, false);
    shownDrink_ = drink;
  }
  if (drinkIcon_) drinkIcon_->object().SetActive(drink != DrinkType::None);
  if (dishIcon_) dishIcon_->SetActive(drink == DrinkType::None && food != FoodType::None);
  // Rounding up keeps a segment lit until patience is really 0: a share of 0.51 gives 6.12 and so
  // 7 segments, 0.01 still gives 1.
  ringShown_ = static_cast<int>(std::ceil(patience * RingSegments));
  const Color colour = Color::Lerp(Color(0.9f, 0.15f, 0.1f), Color(0.3f, 0.8f, 0.3f), patience);
  for (int i = 0; i < RingSegments; ++i) {
    engine::MeshRenderer* seg = ring_[static_cast<std::size_t>(i)].get();
    if (!seg) continue;
    seg->object().SetActive(i < ringShown_);
    seg->set_instanceColor(colour);
  }
}

void CustomerBubble::LateUpdate() {
  const CustomerController* customer = customer_.get();
  const bool waiting =
      customer && !customer->HasLeft && customer->IsWaitingForOrder() &&
      (customer->AwaitedDrink() != DrinkType::None || customer->AwaitedFood() != FoodType::None);
  showingOrder_ = drawn_ && face_ == Face::None && waiting;
  if (bubble_ && bubble_->activeSelf() != showingOrder_) bubble_->SetActive(showingOrder_);
  if (showingOrder_) {
    // The countdown subtracts whole frames and can end slightly below zero, hence the clamp; an
    // original time of 0 would divide by zero and counts as no patience left.
    const float share = customer->TimeRemainingOriginal > 0.0f
                            ? std::fmax(0.0f, customer->TimeRemaining / customer->TimeRemainingOriginal)
                            : 0.0f;
    ShowOrder(customer->AwaitedDrink(), customer->AwaitedFood(), share);
  }
  const bool faceShown = drawn_ && face_ != Face::None;
  if (faceRoot_ && faceRoot_->activeSelf() != faceShown) faceRoot_->SetActive(faceShown);
  if (!showingOrder_ && !faceShown) return;
  if (!camera_) camera_ = runtime().FindObjectOfType<engine::Camera>();
  if (engine::Camera* camera = camera_.get()) {
    Vec3 toCamera = camera->transform().position() - transform().position();
    // Without the height difference the bubble stays upright. With the camera straight above, no
    // heading is left, so the last rotation is kept.
    toCamera.y = 0.0f;
    if (engine::Vector3::SqrMagnitude(toCamera) > 1e-6f)
      transform().set_rotation(engine::Quaternion::LookRotation(toCamera));
  }
}
