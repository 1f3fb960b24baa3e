#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The full-screen fade behind scene changes and the day change: covers or uncovers the screen,
// optionally with a loading text, then runs a callback. Real time, so it runs while the game is paused.
class TransitionController : public engine::Component {
 public:
  // Seconds of each fade step.
  static constexpr float FadeSeconds = 0.3f;

  engine::Handle<engine::Image> fade;
  engine::Handle<engine::Text> loadingText;

  // isFadeIn true covers, false uncovers. Returns at once; callback may be none. A second call runs
  // beside the first.
  void DoTransition(std::function<void()> callback, bool isFadeIn, bool hasLoadingText);

 private:
  engine::Routine Cover(std::function<void()> callback, bool hasLoadingText);
  engine::Routine Uncover(std::function<void()> callback, bool hasLoadingText);
  engine::Routine Fade(bool image, bool toOpaque);
  void SetImageAlpha(float alpha);
  void SetTextAlpha(float alpha);
  float TextAlpha() const;
  void SwitchImage(bool on);
};
