#pragma once

// Whether a screen fits the window: its labels show their whole text in their box (measured by the
// text layout), nothing of it is cut by the window's edge, and its parts do not lie over each other.
// Any screen's fit test uses these: fill the screen's labels with their texts in each language, then
// ask at each window size.
//
//   for (LanguageType language : testsupport::AllLanguages()) {
//     testsupport::UseLanguage(language);
//     ... open the screen and fill it ...
//     for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
//       testsupport::UseWindowSize(runtime, size);
//       EXPECT_THAT(testsupport::ScreenProblems(popup->object()), testing::IsEmpty()) << size.name;
//     }
//   }

#include <string>
#include <string_view>
#include <vector>

#include "game/localisation/Language.h"

namespace engine {
class Object;
class Runtime;
class Text;
}  // namespace engine

namespace testsupport {

// The twelve languages in their order.
const std::vector<LanguageType>& AllLanguages();
// Makes the language current for texts and fonts (the settings' choice and the lookup).
void UseLanguage(LanguageType language);
// "" when the label's text fits its box as the label lays it out now; else what does not fit.
std::string FitProblem(engine::Text& label);
// The same with that text in the label (the label keeps it).
std::string FitProblemWith(engine::Text& label, std::string_view text);
// The problems of every active label under root (root included), one line each.
std::vector<std::string> LabelsThatDoNotFit(const engine::Object& root);

// The window sizes the game is made for: 1024x768, 1280x720 and 1920x1080.
struct WindowSize {
  int width;
  int height;
  const char* name;
};
const std::vector<WindowSize>& WindowSizes();
// Makes the screen that size and lays every canvas out for it.
void UseWindowSize(engine::Runtime& runtime, WindowSize size);
// Every active drawn element under root that the window's edge cuts (one wholly outside, parked off
// the screen until it slides in, is not cut). Elements inside a clipping rectangle are left out.
std::vector<std::string> PartsCutByTheWindow(const engine::Object& root);
// The pairs of root's active children that lie over each other (a child covering all of root, a
// background, overlaps nothing).
std::vector<std::string> PartsThatOverlap(const engine::Object& root);
// All three checks at once.
std::vector<std::string> ScreenProblems(const engine::Object& root);

}  // namespace testsupport
