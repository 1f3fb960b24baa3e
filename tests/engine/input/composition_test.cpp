/*
 * Checks how Input reports text that is still being composed, and that a backend can be asked to
 * start and stop text input. The first test scripts events by frame and compares composition,
 * cursor, typed text and focus after each one.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

namespace engine {
namespace {

// Typing Chinese through an input method: the composition shows while it is typed and goes when
// the character is committed or the window loses the focus.
TEST(InputComposition, LastsUntilCommittedOrFocusGoes) {
  Runtime rt;
  auto owned = std::make_unique<ScriptedInput>(rt.time());
  // Moving the unique_ptr passes on ownership but leaves the object where it is, so this reference
  // stays good while the runtime holds the backend.
  ScriptedInput& s = *owned;
  rt.SetInputBackend(std::move(owned));
  s.At(1).Composition("n", 1);
  s.At(2).Composition("ni", 2);
  // frame 3: nothing new, the composition stays
  s.At(4).Text("你").Composition("");
  s.At(5).Composition("hao", 3);
  // Committed without an explicit empty composition, unlike frame 4: the text alone must clear it.
  s.At(6).Text("好");
  s.At(7).Composition("ma", 2);
  // "ma" is dropped here, not committed, so nothing counts as typed.
  s.At(8).FocusLost();
  s.At(9).FocusGained();
  struct Frame {
    std::string composition;
    int cursor;
    std::string typed;
    bool focus;
  };
  // Entry 0 is frame 1.
  const std::vector<Frame> expected = {
      {"n", 1, "", true},  {"ni", 2, "", true},  {"ni", 2, "", true},
      {"", 0, "你", true}, {"hao", 3, "", true}, {"", 0, "好", true},
      {"ma", 2, "", true}, {"", 0, "", false},   {"", 0, "", true},
  };
  for (std::size_t f = 0; f < expected.size(); ++f) {
    rt.Frame(1.0 / 60.0);
    const Input& in = rt.input();
    EXPECT_EQ(in.compositionString(), expected[f].composition) << "frame " << f + 1;
    EXPECT_EQ(in.compositionCursor(), expected[f].cursor) << "frame " << f + 1;
    EXPECT_EQ(in.inputString(), expected[f].typed) << "frame " << f + 1;
    EXPECT_EQ(in.hasFocus(), expected[f].focus) << "frame " << f + 1;
  }
}

TEST(InputComposition, TextFieldsAskTheBackendForTextInput) {
  ScriptedInput s;
  // The calls go through the base interface, and the scripted backend records what it was asked
  // for.
  InputBackend& backend = s;
  EXPECT_FALSE(s.textInputActive());
  backend.StartTextInput({120, 40}, {2, 18});
  EXPECT_TRUE(s.textInputActive());
  EXPECT_EQ(s.caretPosition(), Vec2(120, 40));
  EXPECT_EQ(s.caretSize(), Vec2(2, 18));
  backend.StopTextInput();
  EXPECT_FALSE(s.textInputActive());
}

}  // namespace
}  // namespace engine
