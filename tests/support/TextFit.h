#pragma once

// Whether labels show their whole text in their box, measured by the text layout. Any screen's fit
// test uses these: fill the screen's labels with their texts in each language, then ask.
//
//   for (LanguageType language : testsupport::AllLanguages()) {
//     testsupport::UseLanguage(language);
//     ... open the screen and fill it ...
//     EXPECT_THAT(testsupport::LabelsThatDoNotFit(popup->object()), testing::IsEmpty());
//   }

#include <string>
#include <string_view>
#include <vector>

#include "game/localisation/Language.h"

namespace engine {
class Object;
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

}  // namespace testsupport
