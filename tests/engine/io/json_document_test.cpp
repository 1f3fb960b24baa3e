// Reading text through the parsed document (simdjson, nlohmann for what it refuses) against reading
// nlohmann's tree of the same text: both must accept the same texts, fail with the same messages and
// read the same values.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/Json.h"

namespace {

using engine::JsonError;
using engine::JsonValue;

// The listed order is the order of the written keys, so X stands directly before Seats. The tests
// that search a saved text for "X":0.0 depend on this order and on the default of 0.
struct Prop {
  int Id = -1;
  float X = 0;
  std::vector<int> Seats;
  BRIMWOLD_FIELDS(Prop, Id, X, Seats)
};

// The name has a default that no test input spells out, which shows when a record was freshly
// constructed.
struct Tavern {
  std::string TavernName = "The Boar";
  std::vector<Prop> PropStates;
  BRIMWOLD_FIELDS(Tavern, TavernName, PropStates)
};

// Has a number of each width, so the limits of each can be probed, and two members that can be
// absent: one by pointer, one by optional.
struct Root {
  int Count = 1;
  std::int64_t Big = 0;
  std::uint64_t Huge = 0;
  bool Flag = false;
  double Ratio = 0;
  std::string Name;
  std::unique_ptr<Tavern> TavernModelBase;
  std::optional<Prop> Main;
  BRIMWOLD_FIELDS(Root, Count, Big, Huge, Flag, Ratio, Name, TavernModelBase, Main)
};

// What one reader made of a text: the record written back, or the error.
std::string ThroughText(const std::string& text) {
  Root root;
  std::string error;
  // The error is read only on the failing branch, after the call has filled it.
  return engine::TryFromJson(text, root, &error) ? engine::ToJson(root) : "error: " + error;
}

// The two steps fail differently: parsing returns nothing and fills the error, reading throws.
// Both are turned into the same "error: " text as in the other reader, so a plain string
// comparison covers success and failure alike.
std::string ThroughTree(const std::string& text) {
  std::string error;
  auto tree = engine::ParseJson(text, &error);
  if (!tree) return "error: " + error;
  Root root;
  try {
    engine::ReadInto(*tree, root);
  } catch (const JsonError& e) {
    return std::string("error: ") + e.what();
  }
  return engine::ToJson(root);
}

// Nested(3) is "[[[]]]".
std::string Nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

// Four props, with seats in the third only. That makes "Seats":[1,2] unique in the text, a
// landmark for replacing a value in a known prop.
std::string GoodSave() {
  Root root;
  root.TavernModelBase = std::make_unique<Tavern>();
  root.TavernModelBase->PropStates.resize(4);
  root.TavernModelBase->PropStates[2].Seats = {1, 2};
  return engine::ToJsonDocument(root);
}

// Equality shows only that both readers agree, not that the answer is right; exact messages and
// values are pinned by the tests below.
TEST(JsonDocument, ReadsWhatTheTreeReaderReadsAndFailsAlike) {
  const std::string good = GoodSave();
  std::string wrongType = good;
  // Starts 20 characters before the landmark. The wanted "X":0.0 begins 8 characters before it,
  // and the X of the previous prop lies further back than 20, so the search hits the third prop.
  // The 7 replaced characters are the length of "X":0.0.
  wrongType.replace(wrongType.find("\"X\":0.0", wrongType.find("\"Seats\":[1,2]") - 20), 7, "\"X\":\"left\"");
  const std::string texts[] = {
      good,
      // The malformed documents of the load tests.
      good.substr(0, good.size() / 2),
      "this is not a save\n",
      "[1,2,3]\n",
      wrongType,
      R"({"TavernModelBase":null})",
      "",
      R"({"Count":3,)",
      R"({"Count":3} x)",
      "{\"Count\":tru}",
      // Numbers at and past the limits of the types and of simdjson.
      R"({"Count":-0,"Big":-9223372036854775808,"Huge":18446744073709551615})",
      R"({"Huge":18446744073709551616})",
      R"({"Count":123456789012345678901234567890})",
      R"({"Ratio":1e400})",
      R"({"Ratio":1e-400,"Count":1e3})",
      R"({"Count":2.5})",
      R"({"Flag":1})",
      // Keys given twice: the last counts, for a record too.
      R"({"Count":1,"Count":2})",
      R"({"Count":"x","Count":3})",
      R"({"TavernModelBase":{"TavernName":"a"},"TavernModelBase":{"PropStates":[{}]}})",
      R"({"Main":{"Id":5},"Main":null})",
      // Strings: escapes, surrogates, bytes that are not UTF-8, control characters.
      R"({"Name":"a\"b\\c\u00fc\ud83c\udf7a\u0000"})",
      R"({"Name":"\udc00"})",
      R"({"Name":"\ud800"})",
      "{\"Name\":\"\xff\"}",
      "{\"Name\":\"a\x01\"}",
      // A byte order mark, which nlohmann skips and simdjson refuses.
      "\xEF\xBB\xBF{\"Count\":4}",
      " \t\r\n{\"Count\":5} \n",
      // The depth limit, with its position.
      "{\"Main\":{\"Seats\":" + Nested(62) + "}}",
      "{\"Main\":{\"Seats\":" + Nested(63) + "}}",
      "\n  " + Nested(100'000),
      // Unknown keys of any shape.
      R"({"Unknown":{"deep":[1,{"a":null}]},"Count":8,"Later":"x"})",
  };
  for (const std::string& text : texts) {
    // Cut to 60 characters because one of the texts holds 200,000 brackets.
    SCOPED_TRACE(text.substr(0, 60));
    EXPECT_EQ(ThroughText(text), ThroughTree(text));
  }
}

// Wrong types are reported by path, broken text by line and column. In the depth case 17
// characters and two levels come before the list, so its 63rd bracket is level 65 and stands at
// column 17 + 63 = 80. With Count given twice only the last value is judged, hence the complaint
// about the array and not about the "x".
TEST(JsonDocument, ErrorsNameTheirPathOrPosition) {
  const std::string good = GoodSave();
  struct Case {
    std::string text;
    std::string error;
  };
  std::string wrongType = good;
  // The search runs from the end, so it finds the X of the fourth prop; Main is absent in this
  // save and adds none of its own. That is why the path says PropStates[3].
  const std::size_t at = wrongType.rfind("\"X\":0.0");
  wrongType.replace(at, 7, "\"X\":\"left\"");
  const Case cases[] = {
      {wrongType, "$.TavernModelBase.PropStates[3].X: expected a number, found a string"},
      {R"({"TavernModelBase":{"PropStates":[{},{"Seats":[1,{}]}]}})",
       "$.TavernModelBase.PropStates[1].Seats[1]: expected an integer, found an object"},
      {R"({"Huge":18446744073709551616})",
       "$.Huge: expected an integer from 0 to 18446744073709551615, found 1.8446744073709552e+19"},
      {R"({"Count":"x","Count":[]})", "$.Count: expected an integer, found an array"},
      {"[1,2,3]\n", "$: expected an object, found an array"},
      {"{\"Main\":{\"Seats\":" + Nested(63) + "}}",
       "not valid JSON: nested deeper than 64 levels at line 1, column 80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    Root root;
    std::string error;
    EXPECT_FALSE(engine::TryFromJson(c.text, root, &error));
    EXPECT_EQ(error, c.error);
  }
  // Text that is not JSON keeps the parser's line and column.
  for (const std::string& text : {good.substr(0, good.size() / 2), std::string("this is not a save\n")}) {
    Root root;
    std::string error;
    EXPECT_FALSE(engine::TryFromJson(text, root, &error));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the message is the parser's own wording and is not pinned.
    EXPECT_EQ(error.rfind("not valid JSON: parse error at line 1, column ", 0), 0u) << error;
  }
}

// The second TavernModelBase is empty, so the name "x" from the first must not survive in it.
TEST(JsonDocument, KeysGivenTwiceCountWithTheirLastValue) {
  auto root = engine::FromJson<Root>(
      R"({"Count":1,"Name":"a","Count":2,"TavernModelBase":{"TavernName":"x"},"TavernModelBase":{}})");
  EXPECT_EQ(root.Count, 2);
  EXPECT_EQ(root.Name, "a");
  ASSERT_NE(root.TavernModelBase, nullptr);
  EXPECT_EQ(root.TavernModelBase->TavernName, "The Boar") << "the last object is read, not a merge";

  // Many members, past the small-object check.
  std::string text = "{";
  // Adds 200 unknown keys before Count is given twice. "k3" is repeated as well, so an ignored key
  // occurs twice next to a known one.
  for (int i = 0; i < 200; ++i)
    text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += "\"Count\":7,\"k3\":0,\"Count\":9}";
  EXPECT_EQ(engine::FromJson<Root>(text).Count, 9);
}

// A shape of its own: a span written as [first, last], read with the document's values.
struct Span {
  int first = 0, last = 0;
};

}  // namespace

// A specialization has to stand in a namespace that encloses the template, which the unnamed one
// does not, so that one is closed here and reopened below. It must also come before the record
// that holds a Span, or the general codec would be picked for it.
template <>
struct engine::JsonCodec<Span> {
  // Goes through a list of integers, so first 8 and last 22 become [8,22].
  static void Write(const Span& span, std::string& out) {
    engine::AppendJson(out, std::vector<int>{span.first, span.last});
  }
  static void Read(JsonValue in, Span& span, JsonReader& reader) {
    // The type is tested first, so the size is asked of arrays only. The loop below relies on
    // exactly two elements: a third would overwrite the last bound.
    if (!in.IsArray() || in.size() != 2) reader.FailExpected("two integers", in);
    std::size_t i = 0;
    for (JsonValue bound : in.Elements()) {
      // Passing the index puts it in the path of an error: a text as second bound of the second
      // break is reported at $.Breaks[1][1].
      reader.ReadElement(i, bound, i == 0 ? span.first : span.last);
      ++i;
    }
  }
};

namespace {

// Uses the codec both directly and as the element of a list, since each adds its own part to an
// error path.
struct Opening {
  Span Hours;
  std::vector<Span> Breaks;
  BRIMWOLD_FIELDS(Opening, Hours, Breaks)
};

TEST(JsonDocument, CodecsOfTheirOwnReadTheDocumentsValues) {
  auto opening = engine::FromJson<Opening>(R"({"Hours":[8,22],"Breaks":[[12,13],[17,18]]})");
  EXPECT_EQ(opening.Hours.first, 8);
  EXPECT_EQ(opening.Hours.last, 22);
  ASSERT_EQ(opening.Breaks.size(), 2u);
  EXPECT_EQ(opening.Breaks[1].first, 17);
  EXPECT_EQ(engine::ToJson(opening), R"({"Hours":[8,22],"Breaks":[[12,13],[17,18]]})");

  Opening out;
  std::string error;
  EXPECT_FALSE(engine::TryFromJson(R"({"Breaks":[[1,2],[3,"4"]]})", out, &error));
  EXPECT_EQ(error, "$.Breaks[1][1]: expected an integer, found a string");
  EXPECT_FALSE(engine::TryFromJson(R"({"Hours":[1]})", out, &error));
  EXPECT_EQ(error, "$.Hours: expected two integers, found an array");
}

// The keys are "b" then "a", so sorting them would be noticed.
TEST(JsonDocument, ValuesAndMembersInTextOrder) {
  const std::string text = R"({"b":[1,-2,3.5,"s",true,null,{"x":[]}],"a":{"k":1,"k":2}})";
  const engine::JsonDocument document = engine::JsonDocument::Parse(text);
  const JsonValue root = document.Root();
  ASSERT_TRUE(root.IsObject());
  std::vector<std::string> keys;
  for (auto [key, value] : root.Members())
    keys.emplace_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "a"}));

  // Find returns an optional; it is dereferenced directly because the text is known to hold this
  // key.
  const JsonValue list = *root.Find("b");
  ASSERT_EQ(list.size(), 7u);
  std::vector<engine::JsonType> types;
  for (JsonValue element : list.Elements())
    types.push_back(element.type());
  using engine::JsonType;
  EXPECT_EQ(types,
            (std::vector<JsonType>{JsonType::Integer, JsonType::Integer, JsonType::Float, JsonType::String,
                                   JsonType::Bool, JsonType::Null, JsonType::Object}));
  // With "k" given twice a lookup yields the last value, and an integer can be read as a
  // floating-point number.
  EXPECT_EQ(root.Find("a")->Find("k")->Number(), 2.0);
  EXPECT_FALSE(root.Find("c").has_value());
  EXPECT_FALSE(list.Find("b").has_value()) << "an array has no members";

  // The same document from a tree.
  const auto tree = engine::ParseJson(text);
  ASSERT_TRUE(tree.has_value());
  // The tree has already settled the repeated key, yet lookups must answer the same as on the
  // parsed text.
  const engine::JsonDocument fromTree = engine::JsonDocument::FromTree(*tree);
  EXPECT_EQ(fromTree.Root().Find("b")->size(), 7u);
  EXPECT_EQ(fromTree.Root().Find("a")->Find("k")->Number(), 2.0);
}

}  // namespace
