/*
 * Creates a short-lived world-space number that animates and destroys itself. CreateFlyingCurrency
 * filters the request, builds the object and passes its values to Setup, which resets the
 * animation. Update then derives height and opacity from the single progress value t_, so the two
 * stay in step.
 */
#include "game/ui/MoneyUiIndicator.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/core/GameServices.h"
#include "game/core/StructureModel.h"
#include "game/core/TemporaryModel.h"

std::string MoneyUiIndicator::Text(int amount, const std::string& currency) {
  // 5 gives "+5", -5 gives "-5"; zero gets no sign.
  return (amount > 0 ? "+" : "") + std::to_string(amount) + currency;
}

MoneyUiIndicator* MoneyUiIndicator::CreateFlyingCurrency(engine::Runtime& runtime, int amount,
                                                         const engine::Vec3& position, bool checkLevel,
                                                         const std::string& currency) {
  if (amount == 0) return nullptr;
  const int floor = StructureModel::CalculateLevel(position.y);
  const TemporaryModel* temp = TemporaryModel::I();
  // Without a TemporaryModel the viewed floor counts as 0, here and in Update.
  if (checkLevel && floor != (temp ? temp->CurrentLevel : 0)) return nullptr;
  engine::Object& o = runtime.CreateObject("MoneyUiIndicator");
  // The position must be set before Setup, which takes the starting height from it.
  o.transform().set_position(position);
  engine::UiContext* ui = GameServices::Current().ui;
  auto* indicator = &o.AddComponent<MoneyUiIndicator>();
  if (ui) {
    auto& canvas = o.AddComponent<engine::Canvas>(*ui);
    canvas.set_renderMode(engine::Canvas::RenderMode::WorldSpace);
    canvas.set_dynamicPixelsPerUnit(4.0f);
    canvas.rectTransform().set_sizeDelta(engine::Vec2(240.0f, 80.0f));
    // At this scale the 240 by 80 canvas measures 2.4 by 0.8 world units.
    o.transform().set_localScale(engine::Vec3(0.01f));
    engine::Text& label = engine::UiControls::CreateText(*ui, o, "", 52, "Amount");
    label.set_alignment(engine::TextAnchor::MiddleCenter);
    label.set_color(amount > 0 ? engine::Color(1.0f, 0.84f, 0.25f) : engine::Color(1.0f, 0.35f, 0.3f));
    label.rectTransform().set_sizeDelta(engine::Vec2(240.0f, 80.0f));
    indicator->textLabel = &label;
  }
  indicator->Setup(amount, floor, checkLevel, currency);
  return indicator;
}

void MoneyUiIndicator::Setup(int amount, int indicatorLevel, bool shouldCheckLevel,
                             const std::string& currency) {
  text_ = Text(amount, currency);
  level = indicatorLevel;
  checkLevel = shouldCheckLevel;
  startHeight_ = transform().position().y;
  t_ = 0.0f;
  if (engine::Text* label = textLabel.get()) label->set_text(text_);
}

void MoneyUiIndicator::Update() {
  const TemporaryModel* temp = TemporaryModel::I();
  // The floor stays the one computed at creation, so the rise cannot change it. Returning here
  // skips the animation once destruction is requested.
  if (checkLevel && (temp ? temp->CurrentLevel : 0) != level) {
    runtime().Destroy(object());
    return;
  }
  // Unscaled time keeps the one-second run independent of game speed. The clamp stops a long frame
  // from overshooting the full rise or making alpha negative.
  t_ = std::min(1.0f, t_ + time().unscaledDeltaTime());
  // Smoothstep eases both ends of the rise: t_ = 0.25 gives 0.15625, 0.5 gives 0.5. The fade uses
  // t_ itself and stays linear.
  const float s = t_ * t_ * (3.0f - 2.0f * t_);
  engine::Vec3 p = transform().position();
  p.y = startHeight_ + s;
  transform().set_position(p);
  if (engine::Camera* camera = runtime().FindObjectOfType<engine::Camera>()) {
    transform().LookAt(camera->transform().position());
    // LookAt runs anew each frame, so this half turn does not accumulate.
    transform().Rotate(engine::Vec3(0.0f, 180.0f, 0.0f));
  }
  if (engine::Text* label = textLabel.get()) {
    engine::Color c = label->color();
    c.a = 1.0f - t_;
    label->set_color(c);
  }
  if (t_ >= 1.0f) runtime().Destroy(object());
}
