/*
 * Checks the key table in both directions: each code to its name and back, fixed spellings to
 * codes, and mouse button numbers to codes. Reading a name ignores case but wants the whole
 * spelling, and an unknown name gives an empty optional, which is not the same as KeyCode::None.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/input/KeyCode.h"

namespace engine {
namespace {

TEST(KeyCode, EveryKeyHasADistinctNameThatReadsBack) {
  // Casting the index reaches each key because the codes run from 0 without gaps. Two keys sharing
  // a name would fail, since a name reads back as one key.
  for (std::size_t i = 0; i < kKeyCodeCount; ++i) {
    const auto key = static_cast<KeyCode>(i);
    const std::string_view name = KeyCodeName(key);
    ASSERT_FALSE(name.empty()) << "key " << i;
    EXPECT_EQ(KeyCodeFromName(name), key) << name;
  }
}

TEST(KeyCode, NamesAsSettingsAndScriptsWriteThem) {
  struct Case {
    const char* name;
    std::optional<KeyCode> key;
  };
  const Case cases[] = {
      {"Escape", KeyCode::Escape},
      {"A", KeyCode::A},
      {"Alpha1", KeyCode::Alpha1},
      {"KeypadEnter", KeyCode::KeypadEnter},
      {"F12", KeyCode::F12},
      {"PageDown", KeyCode::PageDown},
      {"LeftShift", KeyCode::LeftShift},
      {"UpArrow", KeyCode::UpArrow},
      {"Mouse2", KeyCode::Mouse2},
      {"None", KeyCode::None},
      {"escape", KeyCode::Escape},
      {"leftcontrol", KeyCode::LeftControl},
      {"", std::nullopt},
      {"Alpha10", std::nullopt},
      {"Esc", std::nullopt},
      {"Escape ", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyCodeFromName(c.name), c.key) << '"' << c.name << '"';
}

TEST(KeyCode, MouseButtonsMapToTheirKeys) {
  EXPECT_EQ(MouseButtonKey(0), KeyCode::Mouse0);
  EXPECT_EQ(MouseButtonKey(6), KeyCode::Mouse6);
  // Buttons 0 to 6 have keys; a number on either side gives None.
  EXPECT_EQ(MouseButtonKey(7), KeyCode::None);
  EXPECT_EQ(MouseButtonKey(-1), KeyCode::None);
}

}  // namespace
}  // namespace engine
