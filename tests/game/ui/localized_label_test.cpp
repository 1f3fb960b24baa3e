// Labels that take their text by key and their font by language.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/core/LocalizationModel.h"
#include "game/ui/LocalizedLabel.h"
#include "tests/support/SceneTestFixture.h"

namespace {

// Puts text labels on a canvas and checks the words and font they end up with as
// LocalizationModel's language changes. LocalizedLabel fills in its text as soon as it is added
// and follows later changes, while LabelFontSwitcher is tested for the font alone. Rich-text
// labels keep a null font and pick their faces during layout. The language lives in one shared
// model, so each test that changes it ends by setting English again.
class LabelTest : public testsupport::SceneTest {
 protected:
  // The canvas member is a reference, so it has to be bound here, once the base fixture has been
  // constructed.
  LabelTest() : canvas(engine::UiControls::CreateCanvas(runtime, testsupport::SharedUiContext())) {}
  engine::Text& Plain(const char* name, bool richText) {
    engine::Text& t =
        engine::UiControls::CreateText(testsupport::SharedUiContext(), canvas.object(), "", 20, name);
    t.set_supportRichText(richText);
    return t;
  }
  // Returns the address held by the shared context, so the checks compare font identity, not
  // names.
  const engine::Font* FontNamed(const char* name) { return &testsupport::SharedUiContext().font(name); }
  engine::Canvas& canvas;
};

TEST_F(LabelTest, FollowsTheLanguageAndStopsWhenDestroyed) {
  LocalizationModel::I()->Language = LanguageType::English;
  // Counted before the label exists, so the final comparison shows that the label removed its own
  // listener, whoever else is subscribed.
  const std::size_t listeners = LocalizationModel::I()->OnLanguageChanged.size();
  engine::Text& text = Plain("Label", false);
  auto& label = text.object().AddComponent<LocalizedLabel>("mainMenu_newGame");
  EXPECT_EQ(text.text(), "New game");
  EXPECT_EQ(text.font(), FontNamed("Regular"));
  LocalizationModel::I()->ChangeLanguage(LanguageType::ChineseSimplified);
  EXPECT_EQ(text.text(), LocalizationModel::GetText("mainMenu_newGame"));
  EXPECT_EQ(text.font(), FontNamed("ChineseSimplified"));
  // Destroys the whole object, so neither label nor text may be touched afterwards; only the model
  // is read.
  runtime.DestroyImmediate(label.object());
  Frame();
  EXPECT_EQ(LocalizationModel::I()->OnLanguageChanged.size(), listeners);
  LocalizationModel::I()->ChangeLanguage(LanguageType::English);
}

TEST_F(LabelTest, ParametersFillThePlaceholdersAndNoneLeaveBracesAsTheyAre) {
  engine::Text& filled = Plain("Filled", true);
  // Parameters go in by position: "25" replaces {0} and the sprite tag replaces {1}.
  filled.object().AddComponent<LocalizedLabel>("alertPopup_removeRemovableObject",
                                               std::vector<std::string>{"25", "<sprite index=0>"});
  EXPECT_EQ(filled.text(), "Removing this tree will cost 25<sprite index=0>. Continue?");
  engine::Text& raw = Plain("Raw", true);
  raw.object().AddComponent<LocalizedLabel>("alertPopup_removeRemovableObject");
  EXPECT_EQ(raw.text(), "Removing this tree will cost {0}{1}. Continue?");
  EXPECT_EQ(raw.font(), nullptr);  // rich-text labels keep their own font
}

TEST_F(LabelTest, PlainLabelsTakeTheFontOfTheLanguage) {
  struct Case {
    LanguageType language;
    const char* font;
  } cases[] = {{LanguageType::Korean, "Regular"},
               {LanguageType::ChineseTraditional, "JapaneseTraditional"},
               {LanguageType::Japanese, "Japanese"},
               {LanguageType::Russian, "Regular"}};
  for (const Case& c : cases) {
    // Set before the switcher is added, so the font has to be chosen on adding, without waiting
    // for a change event.
    LocalizationModel::I()->Language = c.language;
    engine::Text& text = Plain("Switched", false);
    text.object().AddComponent<LabelFontSwitcher>();
    EXPECT_EQ(text.font(), FontNamed(c.font)) << c.font;
  }
  LocalizationModel::I()->Language = LanguageType::English;
}

// Rich-text labels keep their own font, and that font draws the characters Chinese, Japanese and
// Korean share in the forms of the language the player chose, with a bold face of their own.
TEST_F(LabelTest, RichLabelsDrawSharedCharactersInTheFormsOfTheLanguage) {
  struct Case {
    LanguageType language;
    const char* family;
  } cases[] = {{LanguageType::ChineseSimplified, "NotoSansCJKsc"},
               {LanguageType::ChineseTraditional, "NotoSansCJKtc"},
               {LanguageType::Japanese, "NotoSansCJKjp"},
               {LanguageType::Korean, "NotoSansCJKkr"}};
  engine::Text& rich = Plain("Rich", true);
  rich.rectTransform().set_sizeDelta(engine::Vec2(600, 60));
  for (const Case& c : cases) {
    LocalizationModel::I()->ChangeLanguage(c.language);
    // The characters are the same for each language, so only the face can tell the forms apart.
    // The tags produce no elements, which leaves two: the first bold, the second regular.
    rich.set_text("<b>直</b>骨");
    const engine::TextLayout* layout = rich.layout();
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->elements().size(), 2u);
    EXPECT_EQ(rich.font(), nullptr) << c.family;
    for (const auto& e : layout->elements()) {
      ASSERT_NE(e.glyph.face, nullptr);
      EXPECT_EQ(e.glyph.face->family(), c.family);
    }
    EXPECT_TRUE(layout->elements()[0].glyph.face->bold()) << c.family;
    // The weight must come from a real bold face, not from a regular one thickened artificially.
    EXPECT_FALSE(layout->elements()[0].glyph.synthBold) << c.family;
  }
  LocalizationModel::I()->ChangeLanguage(LanguageType::English);
}

}  // namespace
