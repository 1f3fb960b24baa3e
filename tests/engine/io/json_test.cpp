/*
 * Checks how records are written as JSON and read back, through field lists declared next to each
 * type or through hand-written codecs. The first part defines records that cover the supported
 * kinds of field; the tests then compare written text exactly, read it into fresh records, and
 * check which values survive missing keys, null and wrong types. The later tests work on bare
 * text: escaping, integers, floats, parse errors and the nesting limit. Expected texts depend on
 * the order of the field lists and on the constructor values, so a change to either changes the
 * results.
 */
#include "engine/io/Json.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

using engine::DumpJson;
using engine::FromJson;
using engine::JsonError;
using engine::ordered_json;
using engine::ToJson;

// The values have a gap, so writing 7 for Chair shows that the number is stored and not the
// position in the list.
enum class PropType { None = 0, Table = 1, Chair = 7 };
// Stored in one unsigned byte. Reading checks against the range of that byte, so 300 is refused
// with "from 0 to 255"; 200 would not fit a signed byte.
enum class Level : std::uint8_t { Low = 1, High = 200 };

struct PropState {
  int Id = -1;
  int PrefabId = 0;
  float X = 0;
  PropType Type = PropType::None;
  std::vector<int> Seats;
  glm::vec3 Pos{};
  // A pair in parentheses gives a field another key: Type is written as "PropType".
  BRIMWOLD_FIELDS(PropState, Id, PrefabId, X, (Type, "PropType"), Seats, Pos)
};

// Every supported kind of field, with constructor values that differ from zero so that "kept the
// constructor's value" is visible.
struct Everything {
  bool Flag = true;
  int Count = 5;
  std::uint8_t Small = 9;
  std::int64_t Big = -7;
  std::uint64_t Huge = 11;
  float Ratio = 0.25f;
  double Precise = 2.5;
  std::string Name = "inn";
  Level Tier = Level::Low;
  glm::vec2 Offset{1.0f, 2.0f};
  // A vector of bool hands out proxies rather than references to bool, so it cannot be filled in
  // quite the same way as other lists and gets a field of its own here.
  std::vector<bool> Doors{true};
  std::array<bool, 4> Bought{true, true, true, true};
  std::vector<PropState> Props;
  PropState Main;
  BRIMWOLD_FIELDS(Everything, Flag, Count, Small, Big, Huge, Ratio, Precise, Name, Tier, Offset, Doors,
                  Bought, Props, Main)
};

// The name has a default, so a model built from a text without it can be recognised.
struct TavernModel {
  std::string TavernName = "The Boar";
  std::vector<PropState> PropStates;
  BRIMWOLD_FIELDS(TavernModel, TavernName, PropStates)
};

struct QuestsModel {
  int Completed = 3;
  BRIMWOLD_FIELDS(QuestsModel, Completed)
};

// Models that may be absent, as at the root of a save.
struct SaveRoot {
  int LatestSaveFileVersion = 0;
  // Absence comes in two forms, an empty pointer and an empty optional; both are written as null.
  std::unique_ptr<TavernModel> TavernModelBase;
  std::optional<QuestsModel> QuestsModelBase;
  BRIMWOLD_FIELDS(SaveRoot, LatestSaveFileVersion, TavernModelBase, QuestsModelBase)
};

struct StaffInfo {
  int Id = 0;
  std::string Name;
  BRIMWOLD_FIELDS(StaffInfo, Id, Name)
};

// Names its base in the field list so that the inherited fields are written and read too; they
// come before its own.
struct GuardInfo : StaffInfo {
  int Helmet = 0;
  std::vector<bool> IsHelmetBought;
  BRIMWOLD_FIELDS_DERIVED(GuardInfo, StaffInfo, Helmet, IsHelmetBought)
};

class WithPrivate {
 public:
  int visible = 1;
  int hidden() const { return hidden_; }
  void setHidden(int v) { hidden_ = v; }

 private:
  int hidden_ = 2;
  // Stands inside the class, which is what gives the generated code access to the private field.
  BRIMWOLD_FIELDS(WithPrivate, visible, (hidden_, "Hidden"))
};

// A key given as text may hold what a name of a field cannot.
struct OddKeys {
  int quoted = 1;
  int wordy = 2;
  BRIMWOLD_FIELDS(OddKeys, (quoted, "say \"hi\""),
                  (wordy, "a key longer than any name of a field would ever be, to the end"))
};

}  // namespace

// A type from elsewhere, described from outside.
struct Colour {
  float r = 1, g = 1, b = 1, a = 1;
};
BRIMWOLD_EXTERNAL_FIELDS(Colour, r, g, b, a)

// A type with its own shape: a version written as "major.minor".
struct Version {
  int major = 0, minor = 0;
};
// Has to be seen before the record that holds a Version, or that record would use the general
// codec.
template <>
struct engine::JsonCodec<Version> {
  // Builds plain text and lets the string writer add the quotes, so 1 and 4 become "1.4" with
  // quotes around it.
  static void Write(const Version& v, std::string& out) {
    engine::AppendJson(out, std::to_string(v.major) + "." + std::to_string(v.minor));
  }
  // Takes a value of the nlohmann tree, whereas a codec may also take the library's own value
  // type; this keeps the tree form covered.
  static void Read(const ordered_json& in, Version& v, JsonReader& reader) {
    if (!in.is_string()) reader.FailExpected("a version text", in);
    // Borrows the string without copying. The type check above must come first, because asking for
    // a string reference on another type throws the library's own exception.
    const std::string& text = in.get_ref<const std::string&>();
    auto dot = text.find('.');
    if (dot == std::string::npos) reader.Fail("expected major.minor, found \"" + text + "\"");
    // For "1.4" the dot is at 1, so the parts are "1" and "4". The dot must have been found by
    // now: otherwise the second part would start from a wrapped position.
    v.major = std::stoi(text.substr(0, dot));
    v.minor = std::stoi(text.substr(dot + 1));
  }
};

namespace {

// Holds a Version alone and in a list, so the codec is used from a field as well as from a list
// element.
struct Painted {
  Colour Tint;
  Version Made;
  std::vector<Version> History;
  BRIMWOLD_FIELDS(Painted, Tint, Made, History)
};

// Compares the whole line, so order, spacing and number form are all fixed. Enums and the one-byte
// integer appear as numbers, 0.1f as 0.1 and not as its longer binary value, and whole floats keep
// a ".0". The document form differs from the plain one only by a final newline.
TEST(JsonRecord, WritesKeysInListedOrderOnOneLine) {
  PropState prop;
  prop.Id = 3;
  prop.PrefabId = 12;
  prop.X = 0.1f;
  prop.Type = PropType::Chair;
  prop.Seats = {4, 5};
  prop.Pos = {1.5f, 0.0f, -2.0f};
  EXPECT_EQ(ToJson(prop),
            R"({"Id":3,"PrefabId":12,"X":0.1,"PropType":7,"Seats":[4,5],"Pos":{"x":1.5,"y":0.0,"z":-2.0}})");
  EXPECT_EQ(engine::ToJsonDocument(prop), ToJson(prop) + "\n");

  // Left untouched on purpose: its text shows the constructor values that the later tests expect
  // to be kept.
  Everything e;
  EXPECT_EQ(
      ToJson(e),
      R"({"Flag":true,"Count":5,"Small":9,"Big":-7,"Huge":11,"Ratio":0.25,"Precise":2.5,"Name":"inn",)"
      R"("Tier":1,"Offset":{"x":1.0,"y":2.0},"Doors":[true],"Bought":[true,true,true,true],"Props":[],)"
      R"("Main":{"Id":-1,"PrefabId":0,"X":0.0,"PropType":0,"Seats":[],"Pos":{"x":0.0,"y":0.0,"z":0.0}}})");
}

// Uses values that easily get lost: the lowest and highest integers, floats that need many digits,
// and an enum above 127. Every field is also set away from its constructor value or nested inside
// one that is, so a skipped field would stand out.
TEST(JsonRecord, RoundTripsEveryKindOfField) {
  Everything e;
  e.Flag = false;
  e.Count = std::numeric_limits<int>::min();
  e.Small = 255;
  e.Big = std::numeric_limits<std::int64_t>::min();
  e.Huge = std::numeric_limits<std::uint64_t>::max();
  e.Ratio = 126.00001f;
  // The sum is 0.30000000000000004, which needs 17 significant digits to come back exactly.
  e.Precise = 0.1 + 0.2;
  // Mixes quotes, backslash, control characters and multi-byte letters. The space after \x01 ends
  // the escape, which would otherwise take in any hex digits that follow.
  e.Name = "Zur \"Eiche\" \\ \n\t\x01 ü 漢字";
  e.Tier = Level::High;
  e.Offset = {-3.5f, 1e-7f};
  e.Doors = {false, true, false};
  e.Bought = {false, true, false, true};
  e.Props.resize(2);
  e.Props[1].Seats = {1, 2, 3};
  e.Props[1].Pos = {0.1f, 0.2f, 0.3f};
  e.Main.Type = PropType::Table;

  Everything back = FromJson<Everything>(ToJson(e));
  // Equal texts alone would not catch a field dropped by both writing and reading, since it would
  // be missing from each text. The comparisons below close that gap field by field.
  EXPECT_EQ(ToJson(back), ToJson(e));
  EXPECT_EQ(back.Count, e.Count);
  EXPECT_EQ(back.Big, e.Big);
  EXPECT_EQ(back.Huge, e.Huge);
  EXPECT_EQ(back.Ratio, e.Ratio);
  EXPECT_EQ(back.Precise, e.Precise);
  EXPECT_EQ(back.Name, e.Name);
  EXPECT_EQ(back.Tier, Level::High);
  EXPECT_EQ(back.Offset, e.Offset);
  EXPECT_EQ(back.Doors, e.Doors);
  EXPECT_EQ(back.Bought, e.Bought);
  // Stops here if the size is wrong, because the next lines index the second prop.
  ASSERT_EQ(back.Props.size(), 2u);
  EXPECT_EQ(back.Props[1].Seats, e.Props[1].Seats);
  EXPECT_EQ(back.Props[1].Pos, e.Props[1].Pos);
  EXPECT_EQ(back.Main.Type, PropType::Table);
}

// The long cases put the end of the text, or a character that needs escaping, around a total of 64
// bytes: 62 letters and two quotes make exactly 64, and 63 letters go one past. The slash and the
// byte 7F are left as they are. The case with a NUL passes its length, as the text would otherwise
// end there.
TEST(JsonText, StringsAreEscapedAndKeepValidUtf8) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"", R"("")"},
      {std::string(62, 'a'), '"' + std::string(62, 'a') + '"'},
      {std::string(63, 'a'), '"' + std::string(63, 'a') + '"'},
      {std::string(100, 'a') + "\n", '"' + std::string(100, 'a') + R"(\n")"},
      {std::string(61, 'a') + "\t", '"' + std::string(61, 'a') + R"(\t")"},
      {"q\"b\\s/", R"("q\"b\\s/")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\x01\x1f\x7f\0", 4), "\"\\u0001\\u001f\x7f\\u0000\""},
      {"ü 漢字 🍺", "\"ü 漢字 🍺\""},
      // Broken UTF-8 in a typed name must not break the save: each bad byte becomes U+FFFD.
      {"a\xff b", "\"a\uFFFD b\""},
      {"\xC0\x80", "\"\uFFFD\uFFFD\""},                      // overlong NUL
      {"\xED\xA0\x80", "\"\uFFFD\uFFFD\uFFFD\""},            // a surrogate
      {"\xE6\xBC", "\"\uFFFD\uFFFD\""},                      // cut short
      {"\xF4\x90\x80\x80", "\"\uFFFD\uFFFD\uFFFD\uFFFD\""},  // past U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string written = ToJson(c.text);
    EXPECT_EQ(written, c.json);
    // Whatever we write, the parser takes, and valid text reads back unchanged.
    ASSERT_TRUE(engine::ParseJson(written).has_value());
    // A replaced byte cannot be recovered, so only texts without the replacement character are
    // expected to read back the same.
    if (c.json.find("\uFFFD") == std::string::npos) {
      EXPECT_EQ(FromJson<std::string>(written), c.text);
    }
  }
  // Keys are escaped the same way.
  ordered_json object = ordered_json::object();
  object["k\"ey"] = 1;
  EXPECT_EQ(engine::DumpJson(object), R"({"k\"ey":1})");
}

// Covers each change in the number of digits near one, two and three digits, with and without a
// sign, and both ends of the 64-bit range.
TEST(JsonText, IntegersAreWrittenInFull) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {9, "9"},
      {10, "10"},
      {42, "42"},
      {99, "99"},
      {100, "100"},
      {-1, "-1"},
      {-10, "-10"},
      {-99, "-99"},
      {1234567, "1234567"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(ToJson(value), text);
    // Maps a negative value to -(value + 1), because negating the lowest integer directly would
    // overflow: it becomes 9223372036854775807, and -10 becomes 9. Each row thus also gives an
    // unsigned value to check against the standard conversion.
    EXPECT_EQ(ToJson(static_cast<std::uint64_t>(value < 0 ? -(value + 1) : value)),
              std::to_string(static_cast<std::uint64_t>(value < 0 ? -(value + 1) : value)));
  }
  EXPECT_EQ(ToJson(true), "true");
  EXPECT_EQ(ToJson(false), "false");
}

// The rule holds at each level. Main gets its seats but keeps Id -1, and the list element built
// from {"Id":4} starts as a default prop before its one key is read.
TEST(JsonRecord, MissingKeysKeepConstructorValuesAndUnknownKeysAreIgnored) {
  auto e = FromJson<Everything>(
      R"({"Unknown":{"deep":[1,2]},"Count":8,"Main":{"Seats":[2],"Extra":true},"Props":[{"Id":4}],"Later":"x"})");
  EXPECT_EQ(e.Count, 8);
  EXPECT_TRUE(e.Flag);
  EXPECT_EQ(e.Small, 9);
  EXPECT_EQ(e.Ratio, 0.25f);
  EXPECT_EQ(e.Name, "inn");
  EXPECT_EQ(e.Offset, glm::vec2(1.0f, 2.0f));
  EXPECT_EQ(e.Main.Seats, std::vector<int>{2});
  EXPECT_EQ(e.Main.Id, -1);
  ASSERT_EQ(e.Props.size(), 1u);
  EXPECT_EQ(e.Props[0].Id, 4);
  EXPECT_EQ(e.Props[0].PrefabId, 0);

  // Keys in another order than written are still found.
  auto p = FromJson<PropState>(R"({"Pos":{"z":3},"PropType":1,"Id":2})");
  EXPECT_EQ(p.Id, 2);
  EXPECT_EQ(p.Type, PropType::Table);
  EXPECT_EQ(p.Pos, glm::vec3(0, 0, 3));
}

// For these kinds null means "no value given", so the old content stays. Integers, strings and
// truth values differ: the wrong-type cases below refuse null for a string and for a flag.
TEST(JsonRecord, NullKeepsRecordsListsAndFloatsButEmptiesOptionals) {
  auto e = FromJson<Everything>(R"({"Main":null,"Doors":null,"Bought":null,"Offset":null,"Ratio":null})");
  EXPECT_EQ(e.Main.Id, -1);
  EXPECT_EQ(e.Doors, std::vector<bool>{true});
  EXPECT_TRUE(e.Bought[3]);
  EXPECT_EQ(e.Offset, glm::vec2(1.0f, 2.0f));
  EXPECT_EQ(e.Ratio, 0.25f);

  // A shorter fixed array fills its first elements only.
  e = FromJson<Everything>(R"({"Bought":[false,false]})");
  EXPECT_EQ(e.Bought, (std::array<bool, 4>{false, false, true, true}));
}

// Follows a model through its states: absent when written, built on reading, removed by null, and
// read back with content.
TEST(JsonRecord, AbsentModelsAtTheRoot) {
  SaveRoot empty;
  EXPECT_EQ(ToJson(empty), R"({"LatestSaveFileVersion":0,"TavernModelBase":null,"QuestsModelBase":null})");

  // A missing model stays absent; a present one starts from its constructor.
  auto root = FromJson<SaveRoot>(R"({"LatestSaveFileVersion":7,"TavernModelBase":{"PropStates":[{}]}})");
  EXPECT_EQ(root.LatestSaveFileVersion, 7);
  ASSERT_NE(root.TavernModelBase, nullptr);
  EXPECT_EQ(root.TavernModelBase->TavernName, "The Boar");
  ASSERT_EQ(root.TavernModelBase->PropStates.size(), 1u);
  EXPECT_FALSE(root.QuestsModelBase.has_value());

  // null removes a model that was there.
  root.QuestsModelBase.emplace();
  // Reads into the existing record, since a fresh one would have no models to remove. The optional
  // was filled just before for the same reason.
  engine::ReadInto(ordered_json::parse(R"({"TavernModelBase":null,"QuestsModelBase":null})"), root);
  EXPECT_EQ(root.TavernModelBase, nullptr);
  EXPECT_FALSE(root.QuestsModelBase.has_value());

  root.QuestsModelBase.emplace();
  // Uses 9 because the constructor gives 3, so a model that was created but not read would be
  // noticed.
  root.QuestsModelBase->Completed = 9;
  auto again = FromJson<SaveRoot>(ToJson(root));
  ASSERT_TRUE(again.QuestsModelBase.has_value());
  EXPECT_EQ(again.QuestsModelBase->Completed, 9);
}

// Base fields first keeps the keys in one flat object, with no nested object for the base.
TEST(JsonRecord, DerivedRecordWritesBaseFieldsFirst) {
  GuardInfo guard;
  guard.Id = 4;
  guard.Name = "Brom";
  guard.Helmet = 2;
  guard.IsHelmetBought = {true, true, false, false};
  EXPECT_EQ(ToJson(guard), R"({"Id":4,"Name":"Brom","Helmet":2,"IsHelmetBought":[true,true,false,false]})");
  auto back = FromJson<GuardInfo>(ToJson(guard));
  EXPECT_EQ(back.Name, "Brom");
  EXPECT_EQ(back.Helmet, 2);
  EXPECT_EQ(back.IsHelmetBought, guard.IsHelmetBought);
}

// The renamed key replaces the field's name in both directions. A quote in a key is escaped when
// written and unescaped before the lookup, so the same key finds its field again.
TEST(JsonRecord, PrivateFieldsAndRenamedKeys) {
  WithPrivate w;
  w.setHidden(42);
  EXPECT_EQ(ToJson(w), R"({"visible":1,"Hidden":42})");
  EXPECT_EQ(FromJson<WithPrivate>(R"({"Hidden":5})").hidden(), 5);
  EXPECT_EQ(ToJson(OddKeys{}),
            R"({"say \"hi\"":1,"a key longer than any name of a field would ever be, to the end":2})");
  EXPECT_EQ(FromJson<OddKeys>(R"({"say \"hi\"":5})").quoted, 5);
}

// Both kinds of outside description must work inside an ordinary field list and, for the codec,
// inside a list.
TEST(JsonRecord, ExternalFieldsAndCustomCodecs) {
  Painted p;
  p.Tint = {0.5f, 0.25f, 0.1f, 1.0f};
  p.Made = {1, 4};
  p.History = {{0, 9}, {1, 0}};
  EXPECT_EQ(ToJson(p), R"({"Tint":{"r":0.5,"g":0.25,"b":0.1,"a":1.0},"Made":"1.4","History":["0.9","1.0"]})");
  auto back = FromJson<Painted>(ToJson(p));
  EXPECT_EQ(back.Tint.b, 0.1f);
  EXPECT_EQ(back.History[0].minor, 9);

  // A hand-written codec reports at the right path too.
  try {
    // The first entry is valid and the second has no dot, so the path must name index 1. The codec
    // does not pass an index itself; the list reader supplies it.
    FromJson<Painted>(R"({"History":["1.2","12"]})");
    FAIL() << "expected a JsonError";
  } catch (const JsonError& e) {
    EXPECT_STREQ(e.what(), R"($.History[1]: expected major.minor, found "12")");
  }
}

// A text with one fault and the exact message it must give.
struct WrongTypeCase {
  const char* json;
  const char* error;
};

class JsonWrongType : public ::testing::TestWithParam<WrongTypeCase> {};

// Offers one target for each kind of value that can be refused. Names and constructor values
// matter, since the expected messages quote the former and the check on an untouched target uses
// the latter.
struct WrongTypeRoot {
  int Count = 1;
  std::uint8_t Small = 2;
  std::int64_t Big = 0;
  std::uint64_t Huge = 0;
  bool Flag = false;
  float Ratio = 0;
  std::string Name;
  Level Tier = Level::Low;
  std::array<int, 2> Pair{};
  std::vector<int> Seats;
  std::unique_ptr<TavernModel> TavernModelBase;
  BRIMWOLD_FIELDS(WrongTypeRoot, Count, Small, Big, Huge, Flag, Ratio, Name, Tier, Pair, Seats,
                  TavernModelBase)
};

// Runs each case through both forms of reading, which must give the same message.
TEST_P(JsonWrongType, IsAnErrorNamingThePath) {
  const WrongTypeCase& c = GetParam();
  try {
    FromJson<WrongTypeRoot>(c.json);
    FAIL() << "expected a JsonError for " << c.json;
  } catch (const JsonError& e) {
    EXPECT_STREQ(e.what(), c.error);
    // The path is the start of the message: for "$.Seats[1]: expected an integer, found true" it
    // is "$.Seats[1]".
    EXPECT_EQ(std::string(c.error).substr(0, e.path().size()), e.path());
  }

  // The non-throwing form leaves the target alone.
  WrongTypeRoot out;
  // 77 is neither the constructor's 1 nor a value from any case, so a reset or a partly read
  // target would show.
  out.Count = 77;
  std::string error;
  EXPECT_FALSE(engine::TryFromJson(c.json, out, &error));
  EXPECT_EQ(error, c.error);
  EXPECT_EQ(out.Count, 77);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonWrongType,
    ::testing::Values(
        WrongTypeCase{R"({"Count":"3"})", "$.Count: expected an integer, found a string"},
        WrongTypeCase{R"({"Flag":1.0})", "$.Flag: expected true or false, found 1.0"},
        WrongTypeCase{R"({"Flag":0})", "$.Flag: expected true or false, found 0"},
        WrongTypeCase{R"({"Count":2.5})", "$.Count: expected an integer, found 2.5"},
        WrongTypeCase{R"({"Count":3000000000})",
                      "$.Count: expected an integer from -2147483648 to 2147483647, found 3000000000"},
        WrongTypeCase{R"({"Count":-2147483649})",
                      "$.Count: expected an integer from -2147483648 to 2147483647, found -2147483649"},
        WrongTypeCase{R"({"Small":256})", "$.Small: expected an integer from 0 to 255, found 256"},
        WrongTypeCase{R"({"Small":-1})", "$.Small: expected an integer from 0 to 255, found -1"},
        WrongTypeCase{R"({"Big":9.223372036854776e18})",
                      "$.Big: expected an integer from -9223372036854775808 to 9223372036854775807, found "
                      "9.223372036854776e+18"},
        WrongTypeCase{R"({"Huge":-1})",
                      "$.Huge: expected an integer from 0 to 18446744073709551615, found -1"},
        WrongTypeCase{R"({"Tier":300})", "$.Tier: expected an integer from 0 to 255, found 300"},
        WrongTypeCase{R"({"Ratio":"fast"})", "$.Ratio: expected a number, found a string"},
        WrongTypeCase{R"({"Ratio":1e39})",
                      "$.Ratio: expected a number within the range of a float, found 1e+39"},
        WrongTypeCase{R"({"Name":5})", "$.Name: expected a string, found 5"},
        WrongTypeCase{R"({"Name":null})", "$.Name: expected a string, found null"},
        WrongTypeCase{R"({"Flag":null})", "$.Flag: expected true or false, found null"},
        WrongTypeCase{R"({"Seats":{}})", "$.Seats: expected an array, found an object"},
        WrongTypeCase{R"({"Seats":[1,true]})", "$.Seats[1]: expected an integer, found true"},
        WrongTypeCase{R"({"Pair":[1,2,3]})", "$.Pair: expected at most 2 elements, found 3"},
        WrongTypeCase{R"({"TavernModelBase":[]})", "$.TavernModelBase: expected an object, found an array"},
        WrongTypeCase{R"({"TavernModelBase":{"PropStates":[{},{},{},{"X":"a"}]}})",
                      "$.TavernModelBase.PropStates[3].X: expected a number, found a string"},
        WrongTypeCase{R"({"TavernModelBase":{"PropStates":[{"Pos":{"x":0,"y":[]}}]}})",
                      "$.TavernModelBase.PropStates[0].Pos.y: expected a number, found an array"},
        WrongTypeCase{R"([1,2])", "$: expected an object, found an array"}));

// The notation does not matter as long as the value is whole and in range: 255.0 fits a byte and
// 1e3 is 1000, and -9.223372036854775808e18 is exactly the lowest 64-bit integer. In the other
// direction, a float field takes the integer 3.
TEST(JsonRecord, IntegerFieldsAcceptIntegralNumbersUpToTheirLimits) {
  auto r = FromJson<WrongTypeRoot>(
      R"({"Count":-2147483648,"Small":255.0,"Big":-9223372036854775808,"Huge":18446744073709551615,"Tier":200})");
  EXPECT_EQ(r.Count, std::numeric_limits<int>::min());
  EXPECT_EQ(r.Small, 255);
  EXPECT_EQ(r.Big, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(r.Huge, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(r.Tier, Level::High);

  r = FromJson<WrongTypeRoot>(R"({"Count":1e3,"Big":-9.223372036854775808e18,"Ratio":3})");
  EXPECT_EQ(r.Count, 1000);
  EXPECT_EQ(r.Big, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(r.Ratio, 3.0f);
}

TEST(JsonText, NotJsonIsAnErrorWithThePosition) {
  for (const char* text : {R"({"Count":3,)", R"({"Count":3} x)", "", "{\"Count\":tru}"}) {
    SCOPED_TRACE(text);
    try {
      FromJson<WrongTypeRoot>(text);
      FAIL() << "expected a JsonError";
    } catch (const JsonError& e) {
      // The path is empty because no value was reached; a wrong type at the top would give "$"
      // instead.
      EXPECT_EQ(e.path(), "");
      EXPECT_NE(std::string(e.what()).find("not valid JSON: parse error at line 1, column"),
                std::string::npos)
          << e.what();
    }
    std::string error;
    // The parse function reports the same trouble without throwing, by an empty result and the
    // error text.
    EXPECT_FALSE(engine::ParseJson(text, &error).has_value());
    EXPECT_NE(error.find("line 1, column"), std::string::npos) << error;
  }
  auto tree = engine::ParseJson(R"({"b":1,"a":[true,null]})");
  ASSERT_TRUE(tree.has_value());
  // The keys come out as "b" then "a", so the tree keeps the order of the text.
  EXPECT_EQ(tree->dump(), R"({"b":1,"a":[true,null]})");
}

// `depth` levels of `open` around `inner`, each closed by `close`.
std::string Nested(int depth, const std::string& open, const std::string& close,
                   const std::string& inner = "") {
  // Nested(2, "[", "]", "1") gives "[[1]]". The inner text may bring a level of its own, which the
  // callers have to count.
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += open;
  text += inner;
  for (int i = 0; i < depth; ++i)
    text += close;
  return text;
}

// Sits right on both sides of the limit. With limit - 1 objects around "[1]" the list is the last
// allowed level; with limit objects it is one too many. Objects and lists count together, so
// 50,000 repeats of a list holding an object make 100,000 levels.
TEST(JsonText, DocumentsNestedTooDeeplyAreRefusedBeforeParsing) {
  struct Case {
    std::string text;
    bool accepted;
  };
  const int limit = engine::kMaxJsonDepth;
  const Case cases[] = {
      {Nested(limit, "[", "]"), true},
      {Nested(limit - 1, "{\"a\":", "}", "[1]"), true},
      {Nested(limit + 1, "[", "]"), false},
      {Nested(limit, "{\"a\":", "}", "[1]"), false},
      {Nested(100'000, "[", "]"), false},
      {Nested(100'000, "{\"k\":", "}", "1"), false},
      {Nested(50'000, "[{\"k\":", "}]", "1"), false},
      // Brackets inside strings are text, also after an escaped quote.
      {"[\"" + std::string(10'000, '[') + "\"]", true},
      {"{\"\\\"" + std::string(10'000, '{') + "\":1}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    std::string error;
    const bool parsed = engine::ParseJson(c.text, &error).has_value();
    EXPECT_EQ(parsed, c.accepted) << error;
    // Only refusals for depth are expected here, so any other error message is a failure too.
    if (!c.accepted) {
      EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;
    }
  }
  std::string error;
  EXPECT_FALSE(engine::ParseJson("\n  " + Nested(100'000, "[", "]"), &error).has_value());
  EXPECT_EQ(error, "not valid JSON: nested deeper than 64 levels at line 2, column 67");
  // Reading into a record meets the same limit, before the type of Count is looked at.
  EXPECT_THROW(FromJson<WrongTypeRoot>("{\"Count\":" + Nested(100'000, "[", "]") + "}"), JsonError);
}

struct FloatCase {
  float value;
  const char* text;
};

// Shortest means the fewest digits that still give the same float: a third needs 0.33333334. The
// literal 16777217.0f is itself rounded to 16777216, since a float cannot hold the odd number. The
// smallest and largest values are included because their exponents are the extreme ones.
TEST(JsonFloat, IsWrittenAsTheShortestTextThatReadsBack) {
  const FloatCase cases[] = {
      {0.1f, "0.1"},
      {126.00001f, "126.00001"},
      {0.3f, "0.3"},
      {1.0f / 3.0f, "0.33333334"},
      {-0.5f, "-0.5"},
      {1.0f, "1.0"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {420.0f, "420.0"},
      {16777217.0f, "16777216.0"},
      {1e-5f, "1e-05"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
  };
  for (const FloatCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = ToJson(c.value);
    EXPECT_EQ(text, c.text);
    // Compares bits, because 0.0 == -0.0 would hide a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(FromJson<float>(text)), std::bit_cast<std::uint32_t>(c.value));
  }
  EXPECT_EQ(ToJson(0.1), "0.1");
  EXPECT_EQ(ToJson(1.0 / 3.0), "0.3333333333333333");
  EXPECT_EQ(ToJson(2.970912e-38), "2.970912e-38");  // the library's printer gives 2.9709119999999997e-38
  EXPECT_EQ(ToJson(1e21), "1e+21");
  EXPECT_EQ(ToJson(123456789.0), "123456789.0");
  // JSON has no form for NaN or infinity, so null is written. A float field that reads null keeps
  // its constructor value, so such a number does not come back.
  EXPECT_EQ(ToJson(std::numeric_limits<float>::quiet_NaN()), "null");
  EXPECT_EQ(ToJson(std::numeric_limits<double>::infinity()), "null");
}

// Across the whole range of magnitudes: the written text is the float's shortest round-trip text
// (whole numbers get ".0") and reads back to the same float.
TEST(JsonFloat, SweepReadsBackExactlyAndShortest) {
  int checked = 0;
  // Walks the bit patterns from the smallest positive float up to just below infinity. The step of
  // 16161 is odd, so the low bits keep changing; it gives about 132,000 patterns, each tried with
  // both signs.
  for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 0x3f21u) {
    for (float value : {std::bit_cast<float>(bits), -std::bit_cast<float>(bits)}) {
      std::string text = ToJson(value);
      float back = FromJson<float>(text);
      // ASSERT ends the sweep at the first mismatch, which avoids a flood of similar messages.
      ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value)) << text;
      char buffer[64];
      // The conversion writes no terminator, so the returned end pointer marks the length. It runs
      // while the arguments are evaluated, before the string reads the buffer.
      std::string shortest(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
      // A text with neither dot nor exponent looks like an integer: "420" becomes "420.0", while
      // "1e+21" is left alone.
      if (shortest.find_first_of(".e") == std::string::npos) shortest += ".0";
      ASSERT_EQ(text, shortest);
      ++checked;
    }
  }
  // Guards the loop itself: a changed step or bound that skipped most values would otherwise pass
  // unnoticed.
  EXPECT_GT(checked, 100000);
}

}  // namespace
