#pragma once

// The floating number that rises from a place in the tavern when money is earned or spent: "+n" with
// the currency's icon, one unit up in one second of real time while it fades; one made with checkLevel
// vanishes at once when the player changes floor. A label on a small world-space canvas.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"

namespace engine {
class Text;
}

class MoneyUiIndicator : public engine::Component {
 public:
  static constexpr const char* CoinIcon = "<sprite index=0>";

  engine::Handle<engine::Text> textLabel;
  int level = 0;
  bool checkLevel = false;

  // UiController::CreateFlyingCurrency: nothing for an amount of 0, nor, with checkLevel, away from
  // the viewed floor; otherwise a label at the position. Headless (no interface context) the label has
  // no text component.
  static MoneyUiIndicator* CreateFlyingCurrency(engine::Runtime& runtime, int amount,
                                                const engine::Vec3& position, bool checkLevel,
                                                const std::string& currency = CoinIcon);
  // "+n" (a negative amount keeps its minus) and the currency.
  static std::string Text(int amount, const std::string& currency);

  void Setup(int amount, int indicatorLevel, bool checkLevel, const std::string& currency);
  const std::string& text() const { return text_; }
  float elapsed() const { return t_; }
  float alpha() const { return 1.0f - t_; }

 protected:
  void Update() override;

 private:
  std::string text_;
  float t_ = 0.0f;
  float startHeight_ = 0.0f;
};
