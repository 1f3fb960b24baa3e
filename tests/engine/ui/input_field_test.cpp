/*
 * Feeds typed text, keys, clipboard contents, input method composition and mouse clicks to an
 * InputField, then checks its text, caret, selection and notifications. The fixture creates a
 * fresh field for each test and records its value changes and ended edits in two lists. Tests that
 * type call Focus first, which also selects the existing text, so the first typed characters
 * replace it unless a key such as End drops the selection. Caret positions are byte offsets into
 * the UTF-8 text, while caret moves, deletion and the limit work in whole characters.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "engine/ui/UiControls.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

class InputFieldTest : public uitest::UiFixture {
 protected:
  // The base fixture is built first, so ctx and root() are ready when the reference is bound. The
  // lists and subs are also constructed before this body runs and fills them.
  InputFieldTest() : field(UiControls::CreateInputField(ctx, root(), "Tavern name")) {
    subs.push_back(field.onValueChanged().Subscribe([this](const std::string& t) { changes.push_back(t); }));
    subs.push_back(field.onEndEdit().Subscribe([this](const std::string& t) { ends.push_back(t); }));
  }
  std::int64_t next() const { return runtime.time().frameCount() + 1; }
  // Clicks the field (at the centre of the screen) so it takes the keyboard.
  void Focus() {
    // Move, press and release share one frame here. A failed assertion below leaves Focus but not
    // the calling test, so the lines after the call would still run.
    script->At(next()).Click(0, {960, 540});
    Frame();
    ASSERT_TRUE(field.isFocused());
  }
  // The whole string arrives in a single frame and is reported as one change, however many
  // characters it has.
  void Type(std::string_view utf8) {
    script->At(next()).Text(utf8);
    Frame();
  }
  // Repeats are down and up pairs within one frame, so the field has to handle each of them and
  // not just the key's state at the end of the frame.
  void Key(KeyCode k, int times = 1) {
    auto f = script->At(next());
    for (int i = 0; i < times; ++i)
      f.KeyDown(k).KeyUp(k);
    Frame();
  }
  // The modifier is pressed before the key and let go after it, all in one frame, so the order of
  // these calls is what makes it a chord.
  void Chord(KeyCode modifier, KeyCode k) {
    script->At(next()).KeyDown(modifier).Tap(k).KeyUp(modifier);
    Frame();
  }

  InputField& field;
  std::vector<std::string> changes, ends;
  std::vector<Subscription> subs;
};

TEST_F(InputFieldTest, TypesUtf8AndDeletesWholeCharacters) {
  Focus();
  Type("Hé");
  Type("中");
  Type("e\xCC\x81");  // e + combining acute: one character
  Type("👍🏽");   // thumbs up with a skin tone: one character
  EXPECT_EQ(field.text(), "Hé中e\xCC\x81👍🏽");
  EXPECT_EQ(changes.size(), 4u);
  // The thumb and its skin tone are two code points of four bytes each, and one stroke removes all
  // eight bytes.
  Key(KeyCode::Backspace);
  EXPECT_EQ(field.text(), "Hé中e\xCC\x81");
  Key(KeyCode::Backspace);
  EXPECT_EQ(field.text(), "Hé中") << "the combining sequence goes in one stroke";
  Key(KeyCode::Backspace);
  EXPECT_EQ(field.text(), "Hé") << "the ideograph goes whole, all three bytes";
  // Caret moves by characters too: two steps left lands before H, Delete takes it.
  Key(KeyCode::LeftArrow, 2);
  EXPECT_EQ(field.caretPosition(), 0u);
  // The caret steps over the one-byte H to offset 1. Delete then removes the two bytes of é after
  // it, which leaves "H".
  Key(KeyCode::RightArrow);
  EXPECT_EQ(field.caretPosition(), 1u);
  Key(KeyCode::Delete);
  EXPECT_EQ(field.text(), "H");
  Key(KeyCode::Backspace, 3);  // auto-repeat past the start does nothing more
  EXPECT_EQ(field.text(), "");
}

TEST_F(InputFieldTest, SelectionIsReplacedByTypingAndTheClipboardCarriesText) {
  field.SetTextWithoutNotify("Old Inn");
  Focus();
  // Focusing selects everything; typing replaces it.
  EXPECT_EQ(field.selectedText(), "Old Inn");
  Type("Quenfar Arms");
  EXPECT_EQ(field.text(), "Quenfar Arms");
  // Shift stays down past the end of this frame and is let go in the next one. Four steps left
  // from the end select "Arms", and the selection survives the release of Shift.
  script->At(next())
      .KeyDown(KeyCode::LeftShift)
      .Tap(KeyCode::LeftArrow)
      .Tap(KeyCode::LeftArrow)
      .Tap(KeyCode::LeftArrow)
      .Tap(KeyCode::LeftArrow);
  Frame();
  script->At(next()).KeyUp(KeyCode::LeftShift);
  Frame();
  EXPECT_EQ(field.selectedText(), "Arms");
  Chord(KeyCode::LeftControl, KeyCode::X);
  EXPECT_EQ(field.text(), "Quenfar ");
  EXPECT_EQ(ctx.getClipboard(), "Arms");
  // Home moves the caret to offset 0, so the paste lands in front of the remaining text.
  Key(KeyCode::Home);
  Chord(KeyCode::LeftControl, KeyCode::V);
  EXPECT_EQ(field.text(), "ArmsQuenfar ");
  Chord(KeyCode::LeftControl, KeyCode::A);
  Chord(KeyCode::LeftControl, KeyCode::C);
  EXPECT_EQ(ctx.getClipboard(), "ArmsQuenfar ");
  // Pasting lines into a one-line field keeps them on one line.
  ctx.setClipboard("a\nb");
  // Copying left everything selected, so this paste replaces the whole text and does not add to
  // it.
  Chord(KeyCode::LeftControl, KeyCode::V);
  EXPECT_EQ(field.text(), "ab");
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCharactersNotBytes) {
  field.set_characterLimit(5);
  Focus();
  // Six ideographs are typed and the sixth is dropped. The five kept take 15 bytes, so a limit
  // counted in bytes would have stopped after the first.
  Type("中文中文中文");
  EXPECT_EQ(field.text(), "中文中文中");
  Key(KeyCode::Backspace, 2);
  // Three characters are left, so two fit: e with its combining accent counts as one, x is the
  // fifth, and y and z are dropped.
  Type("e\xCC\x81xyz");
  EXPECT_EQ(field.text(), "中文中e\xCC\x81x");
  field.set_text("abcdefgh");
  EXPECT_EQ(field.text(), "abcde");
}

TEST_F(InputFieldTest, ReturnEndsTheEditAndEscapeRestoresTheTextItStartedWith) {
  field.SetTextWithoutNotify("Brimwold");
  Focus();
  // Focusing selected the whole text; End drops that selection so that " Inn" is appended and does
  // not replace the name.
  Key(KeyCode::End);
  Type(" Inn");
  Key(KeyCode::Return);
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"Brimwold Inn"});
  // Return on the still selected field starts editing again.
  Key(KeyCode::Return);
  EXPECT_TRUE(field.isFocused());
  Type("Nothing");
  // The text restored is the one this second edit began with, "Brimwold Inn", not the first
  // "Brimwold". Both notifications report it.
  Key(KeyCode::Escape);
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(field.text(), "Brimwold Inn");
  EXPECT_EQ(ends.back(), "Brimwold Inn");
  EXPECT_EQ(changes.back(), "Brimwold Inn");
}

TEST_F(InputFieldTest, EscapeLeavesTheCaretAtACharacterOfTheRestoredText) {
  field.SetTextWithoutNotify("中");
  Focus();
  Type("abcde");
  // Typing replaced the selected ideograph, so the caret stood at 5 and three steps left bring it
  // to 2. The restored text is three bytes long and has valid caret places at 0 and 3, so 2 moves
  // back to 0.
  Key(KeyCode::LeftArrow, 3);
  ASSERT_EQ(field.caretPosition(), 2u);
  Key(KeyCode::Escape);
  EXPECT_EQ(field.text(), "中");
  EXPECT_EQ(field.caretPosition(), 0u) << "byte 2 lies inside the ideograph";
}

TEST_F(InputFieldTest, EscapeRestoresTheTextUnderTheRulesInForceNow) {
  field.set_lineType(InputField::LineType::MultiLineNewline);
  field.SetTextWithoutNotify("Ale\nand mead");
  Focus();
  // The rules tighten in the middle of the edit, after the starting text was remembered. Restoring
  // drops the line break first and then cuts to six characters; cutting first would have left just
  // "Alean".
  field.set_lineType(InputField::LineType::SingleLine);
  field.set_characterLimit(6);
  Type("x");
  Key(KeyCode::Escape);
  EXPECT_EQ(field.text(), "Aleand") << "no line break in a single line, no more than the limit";
  EXPECT_EQ(changes.back(), "Aleand");
}

// The setters that filter the text again keep all of it that still fits, short texts (kept inside
// the string itself) included.
TEST_F(InputFieldTest, ChangingTheLimitOrTheLineTypeFiltersTheWholeText) {
  struct Case {
    const char* text;  // in a multi-line field without a limit
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(InputField&);
    const char* expected;
  };
  const Case cases[] = {
      {"ab", [](InputField& f) { f.set_characterLimit(10); }, "ab"},
      {"Ale", [](InputField& f) { f.set_characterLimit(2); }, "Al"},
      {"a\nb", [](InputField& f) { f.set_lineType(InputField::LineType::MultiLineNewline); }, "a\nb"},
      {"a\nb", [](InputField& f) { f.set_lineType(InputField::LineType::MultiLineSubmit); }, "ab"},
      {"a\nb", [](InputField& f) { f.set_lineType(InputField::LineType::SingleLine); }, "ab"},
      {"a long text that no short string holds",
       [](InputField& f) { f.set_lineType(InputField::LineType::MultiLineSubmit); },
       "a long text that no short string holds"},
  };
  for (const Case& c : cases) {
    // Each case starts without a limit and with line breaks allowed; otherwise the rules left by
    // the case before would already filter the new text.
    field.set_characterLimit(0);
    field.set_lineType(InputField::LineType::MultiLineNewline);
    field.SetTextWithoutNotify(c.text);
    c.change(field);
    EXPECT_EQ(field.text(), c.expected) << c.text;
  }
}

// Each byte that belongs to no whole character becomes one U+FFFD.
TEST_F(InputFieldTest, BrokenUtf8IsReplacedWhetherSetTypedOrPasted) {
  const std::string r = "\uFFFD";
  // The literals are split because a hex escape swallows every hex digit after it, and b, c and d
  // are such digits. \xFF starts no character, and \xE4\xB8 is a three-byte character cut short,
  // so this gives one replacement and then two.
  field.set_text(
      "a\xFF"
      "b\xE4\xB8");
  EXPECT_EQ(field.text(), "a" + r + "b" + r + r);
  Focus();
  Key(KeyCode::End);
  Type(
      "\xC3"
      "c\x80");
  EXPECT_EQ(field.text(), "a" + r + "b" + r + r + r + "c" + r);
  // Three bytes of a four-byte character followed by d: three replacements, and the d survives.
  // The caret ends after the inserted text, measured in the replaced bytes, where each broken byte
  // has grown to three.
  ctx.setClipboard(
      "\xF0\x9F\x8D"
      "d");
  Chord(KeyCode::LeftControl, KeyCode::V);
  EXPECT_EQ(field.text(), "a" + r + "b" + r + r + r + "c" + r + r + r + r + "d");
  EXPECT_EQ(field.caretPosition(), field.text().size());
}

TEST_F(InputFieldTest, SettersWithoutNotifyStayQuietAndContentTypesFilter) {
  field.SetTextWithoutNotify("quiet");
  EXPECT_EQ(field.text(), "quiet");
  EXPECT_TRUE(changes.empty());
  field.set_text("loud");
  // Setting the same text again is no change, so one notification is recorded and not two.
  field.set_text("loud");
  EXPECT_EQ(changes, std::vector<std::string>{"loud"});

  field.set_contentType(InputField::ContentType::IntegerNumber);
  // The minus is kept in front and dropped further in, and the letter goes. The decimal type below
  // likewise keeps the first point and drops the second.
  field.set_text("-12a3-4");
  EXPECT_EQ(field.text(), "-1234");
  field.set_contentType(InputField::ContentType::DecimalNumber);
  field.set_text("3.14.15");
  EXPECT_EQ(field.text(), "3.1415");
  field.set_contentType(InputField::ContentType::Name);
  // The digit is removed but the spaces on both sides of it stay, hence the two spaces in the
  // result.
  field.set_text("Иван 3 O'Neil");
  EXPECT_EQ(field.text(), "Иван  O'Neil");
}

TEST_F(InputFieldTest, CompositionShowsAtTheCaretUntilTheInputMethodCommits) {
  Focus();
  Type("店");
  script->At(next()).Composition("ni");
  Frame();
  EXPECT_EQ(field.text(), "店");
  EXPECT_EQ(field.compositionString(), "ni");
  EXPECT_EQ(field.textComponent()->text(), "店ni");
  // The commit clears the composition and delivers the text in the same frame. If the composition
  // stayed, the label would still show "ni" beside the committed character.
  script->At(next()).Composition("").Text("你");
  Frame();
  EXPECT_EQ(field.text(), "店你");
  EXPECT_EQ(field.textComponent()->text(), "店你");
}

TEST_F(InputFieldTest, AClickPlacesTheCaretBetweenCharactersAndADragSelects) {
  field.SetTextWithoutNotify("abcdef");
  Focus();
  Frame();
  const Rect area = field.textComponent()->rectTransform().worldRect();
  // Already focused: a click near the start puts the caret there.
  script->At(next()).Click(0, {area.xMin() + 1, area.center().y});
  Frame();
  EXPECT_EQ(field.caretPosition(), 0u);
  EXPECT_FALSE(field.hasSelectedText());
  script->At(next()).Click(0, {area.xMax() - 1, area.center().y});
  Frame();
  EXPECT_EQ(field.caretPosition(), 6u);
  // The press fixes one end of the selection at the start. The button stays down over the
  // following frames while the moves carry the other end past the last letter.
  script->At(next()).MouseMove({area.xMin() + 1, area.center().y}).MouseDown(0);
  Frame();
  script->At(next()).MouseMove({area.xMin() + 60, area.center().y});
  Frame();
  script->At(next()).MouseMove({area.xMax() - 1, area.center().y});
  Frame();
  script->At(next()).MouseUp(0);
  Frame();
  EXPECT_EQ(field.selectedText(), "abcdef");
}

TEST_F(InputFieldTest, TabLeavesTheFieldForTheNextOneAndEndsTheEdit) {
  InputField& second = UiControls::CreateInputField(ctx, root(), "Second");
  // The second field is created at the same place and in front, so it is moved 100 units down.
  // That leaves the centre free for the click in Focus and puts this field next in Tab order.
  second.rectTransform().set_anchoredPosition(Vec2(0, -100));
  Focus();
  Type("Ale");
  script->At(next()).Tap(KeyCode::Tab);
  Frame();
  EXPECT_FALSE(field.isFocused());
  EXPECT_TRUE(second.isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"Ale"});
  Type("Mead");
  EXPECT_EQ(second.text(), "Mead");
  EXPECT_EQ(field.text(), "Ale");
}

}  // namespace
}  // namespace engine
