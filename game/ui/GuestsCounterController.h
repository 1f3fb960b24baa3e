#pragma once

// The header label of the HUD that shows how many guests come per day, or, during a party, how many
// of each special class are still to come. A click opens the guests-per-day breakdown (or, during a
// party, the party's explanation). The HUD owns the panel and calls LateTick, SetRightOffset and the
// click; the texts are made here.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/ui/Popup.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class GuestsCounterController : public engine::Component {
 public:
  static constexpr int MaxGuestsPerDay = 750;

  engine::Handle<engine::RectTransform> panel;
  engine::Handle<engine::Text> titleLabel;
  // The popups, the ad hooks and the click sound, which the HUD hands over.
  std::function<void()> OpenGuestsPerDayInfoPopup;
  std::function<void()> OpenPartyExplanation;
  std::function<void(int)> ShowADS;
  std::function<void()> PlayClick;

  // The header text of this frame.
  static std::string HeaderText();
  void LateTick();
  // The panel's anchored position becomes (value, -23).
  void SetRightOffset(float value);
  void OpenPeoplePerMinuteExplanation();
  engine::Vec2 anchoredPosition() const { return anchored_; }

 private:
  engine::Vec2 anchored_{0.0f, -23.0f};
};

// The popup that breaks the guests per day into their sources.
class GuestsPerDayInfoPopup : public Popup {
 public:
  engine::Handle<engine::Text> messageLabel;

  static std::string MessageText();
  void Setup();
};
