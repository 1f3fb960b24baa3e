/*
 * Tests the table type alone, filled from JSON or through Add: texts and their order are kept,
 * keys match exactly, and bad input is refused with a message that says what is wrong. Each test
 * makes its own tables and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/localisation/TextTable.h"

namespace {

// "xx.json" is only the name handed over for the messages, which begin with it; the JSON itself
// comes from the argument.
std::string ErrorOf(std::string_view json) {
  try {
    TextTable::FromJson(json, "xx.json");
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace

TEST(TextTable, KeepsTextsExactlyAndInFileOrder) {
  const TextTable table = TextTable::FromJson(R"({
    "b_last": " leading and trailing ",
    "a_first": "line one\nline two",
    "c_quote": "say \"autosave\"",
    "d_utf8": "Привет, 你好 — ¡Hola!",
    "e_escaped": "\u00e9t\u00e9"
  })",
                                              "test");
  std::vector<std::string> keys;
  for (const TextTable::Entry* entry : table.Entries())
    keys.push_back(entry->first);
  EXPECT_EQ(keys, (std::vector<std::string>{"b_last", "a_first", "c_quote", "d_utf8", "e_escaped"}));
  EXPECT_EQ(*table.Find("b_last"), " leading and trailing ");
  EXPECT_EQ(*table.Find("a_first"), "line one\nline two");
  EXPECT_EQ(*table.Find("c_quote"), "say \"autosave\"");
  EXPECT_EQ(*table.Find("d_utf8"), "Привет, 你好 — ¡Hola!");
  EXPECT_EQ(*table.Find("e_escaped"), "été");
}

// A key differing in case or by a trailing space is another key, and Find answers a miss with
// null.
TEST(TextTable, KeysAreOrdinal) {
  TextTable table;
  table.Add("mainMenu_continue", "Continue");
  EXPECT_TRUE(table.Contains("mainMenu_continue"));
  EXPECT_FALSE(table.Contains("MainMenu_continue"));
  EXPECT_FALSE(table.Contains("mainMenu_continue "));
  EXPECT_FALSE(table.Contains(""));
  EXPECT_EQ(table.Find("mainMenu_Continue"), nullptr);
}

TEST(TextTable, RefusesFilesThatAreNoTable) {
  struct Case {
    const char* json;
    const char* message;
  };
  // A null value is refused like a number, not taken as an empty text. The last three rows are
  // broken JSON: a trailing comma, a second value after the table, and no input at all. Their
  // messages go on with a position, which is why the check below compares only the beginning.
  const Case cases[] = {
      {R"({"a_b": "one", "a_b": "two"})", "xx.json: the text key a_b is there twice"},
      {R"({"a_b": 3})", "xx.json: the value of a_b is a number, not a text"},
      {R"({"a_b": null})", "xx.json: the value of a_b is null, not a text"},
      {R"({"a_b": ["x"]})", "xx.json: the value of a_b is an array, not a text"},
      {R"({"a_b": {"c": "d"}})", "xx.json: the value of a_b is an object, not a text"},
      {R"(["a_b"])", "xx.json: found an array where the table expects a text key"},
      {R"("a_b")", "xx.json: found a text outside the table's object where the table expects a text key"},
      {R"({"a_b": "x",})", "xx.json: not a valid language file at byte"},
      {R"({"a_b": "x"} {})", "xx.json: not a valid language file at byte"},
      {"", "xx.json: not a valid language file at byte"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(ErrorOf(c.json).starts_with(c.message)) << c.json << " gave " << ErrorOf(c.json);
  }
}

TEST(TextTable, AddRefusesAKeyThatIsPresent) {
  TextTable table;
  table.Add("a_b", "one");
  EXPECT_THROW(table.Add("a_b", "two"), std::runtime_error);
  // The refused Add must leave the table as it was, with the first text and one entry.
  EXPECT_EQ(*table.Find("a_b"), "one");
  EXPECT_EQ(table.size(), 1u);
}
