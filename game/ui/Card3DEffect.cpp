/*
 * Turns the pointer's place inside the base rectangle into a target angle, moves the stored tilt
 * toward it at a limited speed and writes that as the card's local rotation. Outside the rectangle
 * the target is zero, so Update itself brings the card back flat.
 */
#include "game/ui/Card3DEffect.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

void Card3DEffect::Reset() {
  tilt_ = engine::Vec2(0.0f, 0.0f);
  if (engine::RectTransform* card = rectTransformToRotate.get())
    card->transform().set_localRotation(engine::Quaternion::Identity());
}

void Card3DEffect::Update() {
  engine::RectTransform* card = rectTransformToRotate.get();
  const engine::RectTransform* base = baseRectTransform.get();
  if (!card) return;
  engine::Vec2 target(0.0f, 0.0f);
  const engine::Vec3 mouse = runtime().input().mousePosition();
  const engine::Vec2 pointer(mouse.x, mouse.y);
  if (base && engine::RectTransformUtility::RectangleContainsScreenPoint(*base, pointer)) {
    // Screen-space canvases: world units are screen pixels.
    const auto corners = base->GetWorldCorners();
    const engine::Vec3 b = corners[0], t = corners[2];
    // A base without width or height counts the pointer as centred, which avoids a division by
    // zero.
    const float across = t.x > b.x ? (pointer.x - b.x) / (t.x - b.x) : 0.5f;
    const float up = t.y > b.y ? (pointer.y - b.y) / (t.y - b.y) : 0.5f;
    // Example: at the right edge and half height, across = 1 and up = 0.5, so the target is (0,
    // -15) degrees; the exact centre gives no tilt.
    target = engine::Vec2(engine::Mathf::Lerp(-MaxTilt, MaxTilt, up),
                          engine::Mathf::Lerp(MaxTilt, -MaxTilt, across));
  }
  const float step = DegreesPerSecond * runtime().time().unscaledDeltaTime();
  tilt_ = engine::Vec2(engine::Mathf::MoveTowards(tilt_.x, target.x, step),
                       engine::Mathf::MoveTowards(tilt_.y, target.y, step));
  card->transform().set_localRotation(engine::Quaternion::Euler(tilt_.x, tilt_.y, 0.0f));
}
