#pragma once

// Saved records and JSON.
//
// A record lists its saved fields once, in the order they are written:
//
//   struct PropState {
//     int Id = -1;
//     PropType Type = PropType::None;
//     std::vector<int> Seats;
//     glm::vec3 Pos{};
//     BRIMWOLD_FIELDS(PropState, Id, (Type, "PropType"), Seats, Pos)
//   };
//
// A field is either the member's name (the JSON key is the same text) or `(Member, "JsonKey")`.
// The macro may sit in any access section; private members can be listed. A record that derives from
// another record uses BRIMWOLD_FIELDS_DERIVED(Type, Base, ...): the base's fields come first.
//
// Supported field types: bool, every integer type, float, double, std::string, enums (as their
// integer values), glm::vec2 {"x","y"}, glm::vec3 {"x","y","z"}, std::vector, std::array,
// std::optional and std::unique_ptr (null when empty), and records.
//
// Extension points, for types that are not records:
//   - BRIMWOLD_EXTERNAL_FIELDS(Type, fields...) at global namespace scope lists the fields of a type
//     you cannot edit (for example a colour struct with r, g, b, a); it is then written as an object.
//   - A full specialisation of engine::JsonCodec<T> with
//       static void Write(const T& value, std::string& out);
//       static void Read(engine::JsonValue in, T& value, engine::JsonReader& reader);
//     gives any other shape; Write appends the value's JSON text, nested values through
//     engine::AppendJson(out, value); Read reports bad input with reader.Fail(...), and reads nested
//     values with reader.Read / ReadField / ReadElement so that errors name their path. A Read that
//     takes `const engine::ordered_json&` instead still works, through a copy of the value as a tree.
//
// Reading: a missing key keeps the value the field has (the constructor's, for a fresh record);
// unknown keys are ignored; a key given twice counts with its last value; null for a record, list or
// float keeps the value; null for an optional or unique_ptr makes it empty. Any other mismatch is a
// JsonError naming the JSON path, such as
// `$.TavernModelBase.PropStates[3].X: expected a number, found a string`. Text nested deeper than
// kMaxJsonDepth arrays and objects is refused.
//
// Text is parsed by simdjson into a flat JsonDocument that the codecs read straight into the
// records; text it refuses goes through nlohmann's parser, for its error message with line and column
// or, where nlohmann is the more lenient (a byte order mark, integers beyond 64 bits), for the tree.
// So the text read is exactly what ParseJson accepts.
//
// Floats are written as the shortest text that reads back to the same float. Non-finite floats and
// doubles are written as null (JSON has no such numbers). Values are written straight to text, never
// through a tree; turn parsed or hand-built trees into text with DumpJson, not ordered_json::dump,
// whose number text is not always the shortest.

#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace engine {

using ordered_json = nlohmann::ordered_json;

// Documents nested deeper than this (arrays and objects) are refused by every reader here.
inline constexpr int kMaxJsonDepth = 64;

// A load error. what() is "path: message"; for text that is not JSON the path is empty and the
// message carries the parser's line and column.
class JsonError : public std::runtime_error {
 public:
  JsonError(std::string path, std::string message);

  const std::string& path() const { return path_; }
  const std::string& message() const { return message_; }

 private:
  std::string path_;
  std::string message_;
};

// ---- Parsed documents -----------------------------------------------------------------------------

enum class JsonType : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

// One value of a JsonDocument. The values of a document lie in one array in text order: a container
// is followed by its elements, an object's member by its key (a String node) and then its value.
struct JsonNode {
  JsonType type = JsonType::Null;
  bool flag = false;       // Bool: the value. Object: some key is given twice.
  std::uint32_t size = 0;  // String: bytes. Array: elements. Object: members.
  union {
    std::int64_t integer;
    std::uint64_t unsignedInteger;
    double number;
    const char* text;
    std::uint64_t span;  // Array, Object: the nodes of the value, itself included.
  };
};

class JsonElementRange;
class JsonMemberRange;

// A read-only view of one value of a JsonDocument; valid while the document lives.
class JsonValue {
 public:
  explicit JsonValue(const JsonNode* node) : node_(node) {}

  JsonType type() const { return node_->type; }
  bool IsNull() const { return node_->type == JsonType::Null; }
  bool IsBool() const { return node_->type == JsonType::Bool; }
  bool IsNumber() const {
    return node_->type == JsonType::Integer || node_->type == JsonType::Unsigned ||
           node_->type == JsonType::Float;
  }
  bool IsString() const { return node_->type == JsonType::String; }
  bool IsArray() const { return node_->type == JsonType::Array; }
  bool IsObject() const { return node_->type == JsonType::Object; }

  // Only for a value of the matching type.
  bool Bool() const { return node_->flag; }
  std::string_view String() const { return {node_->text, node_->size}; }
  // Any number, as a double.
  double Number() const {
    switch (node_->type) {
      case JsonType::Integer:
        return static_cast<double>(node_->integer);
      case JsonType::Unsigned:
        return static_cast<double>(node_->unsignedInteger);
      default:
        return node_->number;
    }
  }
  // Elements of an array, members of an object.
  std::size_t size() const { return node_->size; }

  // The value's nodes; the next value of its container starts right after them.
  std::size_t Span() const {
    return IsArray() || IsObject() ? static_cast<std::size_t>(node_->span) : std::size_t{1};
  }
  const JsonNode* node() const { return node_; }

  // The elements of an array: for (JsonValue element : value.Elements()).
  JsonElementRange Elements() const;
  // The members of an object in text order: for (auto [key, value] : object.Members()).
  JsonMemberRange Members() const;

  // The value of `key` in an object (its last, if given twice), or nothing.
  std::optional<JsonValue> Find(std::string_view key) const;

 private:
  const JsonNode* node_;
};

class JsonElementIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = JsonValue;
  using difference_type = std::ptrdiff_t;
  explicit JsonElementIterator(const JsonNode* node) : node_(node) {}
  JsonValue operator*() const { return JsonValue(node_); }
  JsonElementIterator& operator++() {
    node_ += JsonValue(node_).Span();
    return *this;
  }
  bool operator==(const JsonElementIterator&) const = default;

 private:
  const JsonNode* node_;
};

class JsonElementRange {
 public:
  JsonElementRange(JsonElementIterator first, JsonElementIterator last) : first_(first), last_(last) {}
  JsonElementIterator begin() const { return first_; }
  JsonElementIterator end() const { return last_; }

 private:
  JsonElementIterator first_, last_;
};

struct JsonMember {
  std::string_view key;
  JsonValue value;
};

class JsonMemberIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = JsonMember;
  using difference_type = std::ptrdiff_t;
  explicit JsonMemberIterator(const JsonNode* key) : key_(key) {}
  JsonMember operator*() const { return {JsonValue(key_).String(), JsonValue(key_ + 1)}; }
  JsonMemberIterator& operator++() {
    key_ += 1 + JsonValue(key_ + 1).Span();
    return *this;
  }
  bool operator==(const JsonMemberIterator&) const = default;

 private:
  const JsonNode* key_;
};

class JsonMemberRange {
 public:
  JsonMemberRange(JsonMemberIterator first, JsonMemberIterator last) : first_(first), last_(last) {}
  JsonMemberIterator begin() const { return first_; }
  JsonMemberIterator end() const { return last_; }

 private:
  JsonMemberIterator first_, last_;
};

inline JsonElementRange JsonValue::Elements() const {
  return {JsonElementIterator(node_ + 1), JsonElementIterator(node_ + Span())};
}
inline JsonMemberRange JsonValue::Members() const {
  return {JsonMemberIterator(node_ + 1), JsonMemberIterator(node_ + Span())};
}

// A parsed document: its values and whatever holds their text.
class JsonDocument {
 public:
  JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;
  ~JsonDocument();

  // Throws JsonError for text that is not JSON or is nested deeper than kMaxJsonDepth.
  static JsonDocument Parse(std::string_view text);
  // The values of a tree; its strings are not copied, so the tree must outlive the document.
  static JsonDocument FromTree(const ordered_json& tree);

  JsonValue Root() const { return JsonValue(nodes_.data()); }

  struct Storage;

 private:
  std::vector<JsonNode> nodes_;
  std::unique_ptr<Storage> storage_;
};

// Walks a document into values and keeps the JSON path for error messages.
class JsonReader {
 public:
  template <class T>
  void Read(JsonValue in, T& value);
  template <class T>
  void ReadField(std::string_view key, JsonValue in, T& value);
  template <class T>
  void ReadElement(std::size_t index, JsonValue in, T& value);

  // For codecs written against trees: the value is read from a copy.
  template <class T>
  void Read(const ordered_json& in, T& value);
  template <class T>
  void ReadField(std::string_view key, const ordered_json& in, T& value);
  template <class T>
  void ReadElement(std::size_t index, const ordered_json& in, T& value);

  // Throws JsonError at the current path. `key` views passed to ReadField must stay alive until then.
  [[noreturn]] void Fail(std::string_view message) const;
  [[noreturn]] void FailExpected(std::string_view expected, JsonValue found) const;
  [[noreturn]] void FailExpected(std::string_view expected, const ordered_json& found) const;
  std::string Path() const;

  // "a string", "an array", "null", "true", or the number itself.
  static std::string Describe(JsonValue value);
  static std::string Describe(const ordered_json& value);

 private:
  struct Segment {
    std::string_view key;
    std::size_t index = 0;
    bool isIndex = false;
  };
  std::vector<Segment> path_;
};

// The codec of a type. Specialise it for types that need their own JSON shape (see the top).
template <class T>
struct JsonCodec;

// Non-intrusive field lists, filled by BRIMWOLD_EXTERNAL_FIELDS.
template <class T>
struct JsonFields;

template <class T>
concept HasJsonCodec = requires {
  sizeof(JsonCodec<T>);
};

// The door through which the library reaches the field list of records whose macro sits in a
// private section.
struct JsonAccess {
  template <class T>
  static constexpr bool IsRecord() {
    if constexpr (requires { typename T::BrimwoldRecord; }) {
      return std::is_same_v<typename T::BrimwoldRecord, T>;
    } else {
      return false;
    }
  }

  template <class T, class Visit>
  static void Fields(T& self, Visit&& visit) {
    std::remove_const_t<T>::BrimwoldFields(self, visit);
  }
};

template <class T>
concept JsonRecord = JsonAccess::IsRecord<T>();

template <class T>
concept JsonExternalRecord = requires {
  sizeof(JsonFields<T>);
};

// The value a float is written as: the double nearest to the float's shortest round-trip text, so
// 0.1f is written as 0.1 instead of 0.10000000149011612. Non-finite values pass through.
double ShortestFloatAsDouble(float value);

// The float a JSON number reads as, or nothing when it is beyond the range of a float.
std::optional<float> NumberAsFloat(double value);

namespace json_detail {

template <class T>
inline constexpr bool kAlwaysFalse = false;

// Text of single values, exactly as DumpJson prints them.
void AppendNull(std::string& out);
void AppendBool(std::string& out, bool value);
void AppendInt(std::string& out, std::int64_t value);
void AppendUInt(std::string& out, std::uint64_t value);
void AppendFloat(std::string& out, float value);
void AppendDouble(std::string& out, double value);
void AppendString(std::string& out, std::string_view value);
// A member's key and its colon: "key":
void AppendKey(std::string& out, std::string_view key);
// A member's key and its value, as AppendKey and the value's own text.
void AppendKeyAndInt(std::string& out, std::string_view key, std::int64_t value);
void AppendKeyAndFloat(std::string& out, std::string_view key, float value);
void AppendKeyAndString(std::string& out, std::string_view key, std::string_view value);

template <class T>
inline constexpr bool kWrittenAsSignedInteger = [] {
  if constexpr (requires { JsonCodec<T>::kWrittenAsSignedInteger; }) {
    return JsonCodec<T>::kWrittenAsSignedInteger;
  } else {
    return false;
  }
}();

// Lists at least this long make room for their elements after writing the first one.
inline constexpr std::size_t kListToReserveFor = 16;
// Makes room in `out` for `count` more texts of about `bytes` each.
void ReserveForAlike(std::string& out, std::size_t bytes, std::size_t count);

// Appends the text of `value` to `out`.
template <class T>
void Write(const T& value, std::string& out) {
  static_assert(HasJsonCodec<T>,
                "This type has no JSON codec: list its fields with BRIMWOLD_FIELDS(ItsOwnType, ...) inside "
                "it or BRIMWOLD_EXTERNAL_FIELDS, or specialise engine::JsonCodec");
  JsonCodec<T>::Write(value, out);
}

inline bool KeyIs(const JsonNode* key, std::string_view name) {
  return key->size == name.size() && std::memcmp(key->text, name.data(), name.size()) == 0;
}

// Finds the fields of a record in an object, trying first the member after the previous match:
// documents we wrote have the keys in the order they are read.
class MemberFinder {
 public:
  explicit MemberFinder(JsonValue object)
      : first_(object.node() + 1),
        end_(object.node() + object.Span()),
        next_(first_),
        duplicates_(object.node()->flag) {}

  const JsonNode* Find(std::string_view key) {
    if (!duplicates_ && next_ != end_ && KeyIs(next_, key)) return Take(next_);
    const JsonNode* found = nullptr;
    for (const JsonNode* k = first_; k != end_; k += 1 + JsonValue(k + 1).Span()) {
      if (KeyIs(k, key)) {
        found = k;
        if (!duplicates_) break;  // else the last one counts
      }
    }
    return found ? Take(found) : nullptr;
  }

 private:
  const JsonNode* Take(const JsonNode* key) {
    next_ = key + 1 + JsonValue(key + 1).Span();
    return key + 1;
  }
  const JsonNode* first_;
  const JsonNode* end_;
  const JsonNode* next_;
  bool duplicates_;
};

void ReadIntegerValue(JsonValue in, JsonReader& reader, bool isSigned, int digits, std::int64_t& signedOut,
                      std::uint64_t& unsignedOut);

template <class Self, class Visit>
void VisitFields(Self& self, Visit&& visit) {
  using T = std::remove_const_t<Self>;
  if constexpr (JsonRecord<T>) {
    JsonAccess::Fields(self, visit);
  } else {
    JsonFields<T>::Visit(self, visit);
  }
}

// A copy of the value as a tree, for codecs that read trees.
ordered_json ToTree(JsonValue value);

[[noreturn]] void ThrowParseError(const nlohmann::json::exception& error);
ordered_json ParseOrThrow(std::string_view text);

template <class T>
void ReadRoot(JsonValue root, T& value) {
  JsonReader reader;
  try {
    reader.Read(root, value);
  } catch (const nlohmann::json::exception& e) {
    // From a hand-written codec; the reader still holds the path where it happened.
    reader.Fail(e.what());
  }
}

}  // namespace json_detail

template <class T>
void JsonReader::Read(JsonValue in, T& value) {
  static_assert(HasJsonCodec<T>,
                "This type has no JSON codec: list its fields with BRIMWOLD_FIELDS(ItsOwnType, ...) inside "
                "it or BRIMWOLD_EXTERNAL_FIELDS, or specialise engine::JsonCodec");
  if constexpr (requires(JsonValue v, T & t, JsonReader & r) { JsonCodec<T>::Read(v, t, r); }) {
    JsonCodec<T>::Read(in, value, *this);
  } else {
    const ordered_json tree = json_detail::ToTree(in);
    JsonCodec<T>::Read(tree, value, *this);
  }
}

template <class T>
void JsonReader::ReadField(std::string_view key, JsonValue in, T& value) {
  path_.push_back(Segment{key, 0, false});
  Read(in, value);
  path_.pop_back();
}

template <class T>
void JsonReader::ReadElement(std::size_t index, JsonValue in, T& value) {
  path_.push_back(Segment{{}, index, true});
  Read(in, value);
  path_.pop_back();
}

template <class T>
void JsonReader::Read(const ordered_json& in, T& value) {
  const JsonDocument document = JsonDocument::FromTree(in);
  Read(document.Root(), value);
}

template <class T>
void JsonReader::ReadField(std::string_view key, const ordered_json& in, T& value) {
  path_.push_back(Segment{key, 0, false});
  Read(in, value);
  path_.pop_back();
}

template <class T>
void JsonReader::ReadElement(std::size_t index, const ordered_json& in, T& value) {
  path_.push_back(Segment{{}, index, true});
  Read(in, value);
  path_.pop_back();
}

// ---- Codecs ---------------------------------------------------------------------------------------

template <>
struct JsonCodec<bool> {
  static void Write(bool value, std::string& out) { json_detail::AppendBool(out, value); }
  static void Read(JsonValue in, bool& value, JsonReader& reader) {
    if (!in.IsBool()) reader.FailExpected("true or false", in);
    value = in.Bool();
  }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct JsonCodec<T> {
  // Lets a record write the key and the value at once.
  static constexpr bool kWrittenAsSignedInteger = std::is_signed_v<T>;
  static void Write(T value, std::string& out) {
    if constexpr (std::is_signed_v<T>) {
      json_detail::AppendInt(out, static_cast<std::int64_t>(value));
    } else {
      json_detail::AppendUInt(out, static_cast<std::uint64_t>(value));
    }
  }
  static void Read(JsonValue in, T& value, JsonReader& reader) {
    // The common case inline: an integer within the type's range.
    if (in.type() == JsonType::Integer) {
      const std::int64_t n = in.node()->integer;
      if constexpr (std::is_signed_v<T>) {
        if (static_cast<std::int64_t>(std::numeric_limits<T>::min()) <= n &&
            n <= static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
          value = static_cast<T>(n);
          return;
        }
      } else if (n >= 0 &&
                 static_cast<std::uint64_t>(n) <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
        value = static_cast<T>(n);
        return;
      }
    }
    std::int64_t s = 0;
    std::uint64_t u = 0;
    json_detail::ReadIntegerValue(in, reader, std::is_signed_v<T>, std::numeric_limits<T>::digits, s, u);
    value = std::is_signed_v<T> ? static_cast<T>(s) : static_cast<T>(u);
  }
};

template <class T>
requires std::is_enum_v<T>
struct JsonCodec<T> {
  using Underlying = std::underlying_type_t<T>;
  static constexpr bool kWrittenAsSignedInteger = JsonCodec<Underlying>::kWrittenAsSignedInteger;
  static void Write(T value, std::string& out) {
    JsonCodec<Underlying>::Write(static_cast<Underlying>(value), out);
  }
  static void Read(JsonValue in, T& value, JsonReader& reader) {
    Underlying raw{};
    JsonCodec<Underlying>::Read(in, raw, reader);
    value = static_cast<T>(raw);
  }
};

template <>
struct JsonCodec<float> {
  static constexpr bool kWrittenAsFloat = true;
  static void Write(float value, std::string& out) { json_detail::AppendFloat(out, value); }
  static void Read(JsonValue in, float& value, JsonReader& reader);
};

template <>
struct JsonCodec<double> {
  static void Write(double value, std::string& out) { json_detail::AppendDouble(out, value); }
  static void Read(JsonValue in, double& value, JsonReader& reader);
};

template <>
struct JsonCodec<std::string> {
  static constexpr bool kWrittenAsString = true;
  static void Write(const std::string& value, std::string& out) { json_detail::AppendString(out, value); }
  static void Read(JsonValue in, std::string& value, JsonReader& reader) {
    if (!in.IsString()) reader.FailExpected("a string", in);
    value.assign(in.String());
  }
};

template <class T, class Allocator>
struct JsonCodec<std::vector<T, Allocator>> {
  static void Write(const std::vector<T, Allocator>& value, std::string& out) {
    out += '[';
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out += ',';
      const std::size_t before = out.size();
      json_detail::Write(static_cast<const T&>(value[i]), out);
      // The elements of a long list are alike: room for the rest at once, rather than the text
      // being copied each time it outgrows its buffer.
      if (i == 0 && value.size() >= json_detail::kListToReserveFor) {
        json_detail::ReserveForAlike(out, out.size() - before, value.size() - 1);
      }
    }
    out += ']';
  }
  static void Read(JsonValue in, std::vector<T, Allocator>& value, JsonReader& reader) {
    if (in.IsNull()) return;
    if (!in.IsArray()) reader.FailExpected("an array", in);
    std::vector<T, Allocator> items;
    items.reserve(in.size());
    std::size_t i = 0;
    for (JsonValue element : in.Elements()) {
      T item{};
      reader.ReadElement(i++, element, item);
      items.push_back(std::move(item));
    }
    value = std::move(items);
  }
};

// A shorter list fills the first elements and leaves the rest as they were; a longer one is an error.
template <class T, std::size_t N>
struct JsonCodec<std::array<T, N>> {
  static void Write(const std::array<T, N>& value, std::string& out) {
    out += '[';
    for (std::size_t i = 0; i < N; ++i) {
      if (i > 0) out += ',';
      json_detail::Write(value[i], out);
    }
    out += ']';
  }
  static void Read(JsonValue in, std::array<T, N>& value, JsonReader& reader) {
    if (in.IsNull()) return;
    if (!in.IsArray()) reader.FailExpected("an array", in);
    if (in.size() > N) {
      reader.Fail("expected at most " + std::to_string(N) + " elements, found " + std::to_string(in.size()));
    }
    std::size_t i = 0;
    for (JsonValue element : in.Elements()) {
      T item{};
      reader.ReadElement(i, element, item);
      value[i++] = std::move(item);
    }
  }
};

// Present values are read into a fresh T, so their missing keys take T's constructor values.
template <class T>
struct JsonCodec<std::optional<T>> {
  static void Write(const std::optional<T>& value, std::string& out) {
    if (value) {
      json_detail::Write(*value, out);
    } else {
      json_detail::AppendNull(out);
    }
  }
  static void Read(JsonValue in, std::optional<T>& value, JsonReader& reader) {
    if (in.IsNull()) {
      value.reset();
      return;
    }
    T item{};
    reader.Read(in, item);
    value = std::move(item);
  }
};

template <class T>
struct JsonCodec<std::unique_ptr<T>> {
  static void Write(const std::unique_ptr<T>& value, std::string& out) {
    if (value) {
      json_detail::Write(*value, out);
    } else {
      json_detail::AppendNull(out);
    }
  }
  static void Read(JsonValue in, std::unique_ptr<T>& value, JsonReader& reader) {
    if (in.IsNull()) {
      value.reset();
      return;
    }
    auto item = std::make_unique<T>();
    reader.Read(in, *item);
    value = std::move(item);
  }
};

template <class T>
requires(JsonRecord<T> || JsonExternalRecord<T>) struct JsonCodec<T> {
  static void Write(const T& value, std::string& out) {
    out += '{';
    bool first = true;
    json_detail::VisitFields(value, [&out, &first](std::string_view key, const auto& field) {
      using Field = std::remove_cvref_t<decltype(field)>;
      if (!first) out += ',';
      first = false;
      // The commonest fields go out with their key in one piece.
      if constexpr (json_detail::kWrittenAsSignedInteger<Field>) {
        json_detail::AppendKeyAndInt(out, key, static_cast<std::int64_t>(field));
      } else if constexpr (requires { JsonCodec<Field>::kWrittenAsFloat; }) {
        json_detail::AppendKeyAndFloat(out, key, field);
      } else if constexpr (requires { JsonCodec<Field>::kWrittenAsString; }) {
        json_detail::AppendKeyAndString(out, key, field);
      } else {
        json_detail::AppendKey(out, key);
        json_detail::Write(field, out);
      }
    });
    out += '}';
  }
  static void Read(JsonValue in, T& value, JsonReader& reader) {
    if (in.IsNull()) return;
    if (!in.IsObject()) reader.FailExpected("an object", in);
    json_detail::MemberFinder members(in);
    json_detail::VisitFields(value, [&](std::string_view key, auto& field) {
      if (const JsonNode* found = members.Find(key)) reader.ReadField(key, JsonValue(found), field);
    });
  }
};

// ---- Entry points ---------------------------------------------------------------------------------

// Appends the text of `value`, as ToJson writes it: for codecs of their own (see the top).
template <class T>
void AppendJson(std::string& out, const T& value) {
  json_detail::Write(value, out);
}

// A parsed or hand-built tree as text, the way ToJson writes values. Invalid UTF-8 in strings is
// replaced by U+FFFD instead of failing. Use it instead of ordered_json::dump, whose number text is
// not always the shortest.
std::string DumpJson(const ordered_json& value);

// Compact, one line, keys in field order, numbers in their shortest round-trip text.
template <class T>
std::string ToJson(const T& value) {
  std::string out;
  json_detail::Write(value, out);
  return out;
}

// The document as stored in a file: ToJson plus a line break.
template <class T>
std::string ToJsonDocument(const T& value) {
  std::string text = ToJson(value);
  text.push_back('\n');
  return text;
}

// Reads `in` over `value`: fields whose keys are missing keep their values. Throws JsonError; on an
// error `value` may be partly read.
template <class T>
void ReadInto(JsonValue in, T& value) {
  json_detail::ReadRoot(in, value);
}
template <class T>
void ReadInto(const ordered_json& in, T& value) {
  const JsonDocument document = JsonDocument::FromTree(in);
  json_detail::ReadRoot(document.Root(), value);
}

// Parses `text` and reads it over `value`, as ReadInto. Throws JsonError (also for text that is not
// JSON); on an error `value` may be partly read.
template <class T>
void ParseInto(std::string_view text, T& value) {
  const JsonDocument document = JsonDocument::Parse(text);
  json_detail::ReadRoot(document.Root(), value);
}

// A fresh T read from text. Throws JsonError (also for text that is not JSON).
template <class T>
T FromJson(std::string_view text) {
  T value{};
  ParseInto(text, value);
  return value;
}

// Like FromJson, into `out`; on failure `out` is unchanged, the error text goes to *error and the
// result is false.
template <class T>
bool TryFromJson(std::string_view text, T& out, std::string* error = nullptr) {
  try {
    T value = FromJson<T>(text);
    out = std::move(value);
    return true;
  } catch (const JsonError& e) {
    if (error) *error = e.what();
    return false;
  }
}

// Parses any document into a tree, with nlohmann's parser (ordered keys, easy to edit); never
// throws. On failure the message (with line and column) goes to *error.
std::optional<ordered_json> ParseJson(std::string_view text, std::string* error = nullptr);

}  // namespace engine

// ---- Field-list macros ----------------------------------------------------------------------------

#define BRIMWOLD_DETAIL_CAT(a, b) BRIMWOLD_DETAIL_CAT_(a, b)
#define BRIMWOLD_DETAIL_CAT_(a, b) a##b

// 1 when the argument is parenthesised, else 0.
#define BRIMWOLD_DETAIL_IS_PAREN(x) BRIMWOLD_DETAIL_IS_PAREN_CHECK(BRIMWOLD_DETAIL_IS_PAREN_PROBE x)
#define BRIMWOLD_DETAIL_IS_PAREN_PROBE(...) ~, 1,
#define BRIMWOLD_DETAIL_IS_PAREN_CHECK(...) BRIMWOLD_DETAIL_IS_PAREN_CHECK_N(__VA_ARGS__, 0, ~)
#define BRIMWOLD_DETAIL_IS_PAREN_CHECK_N(a, n, ...) n

// Up to 256 fields.
#define BRIMWOLD_DETAIL_PARENS ()
#define BRIMWOLD_DETAIL_EXPAND(...) \
  BRIMWOLD_DETAIL_EXPAND4(          \
      BRIMWOLD_DETAIL_EXPAND4(BRIMWOLD_DETAIL_EXPAND4(BRIMWOLD_DETAIL_EXPAND4(__VA_ARGS__))))
#define BRIMWOLD_DETAIL_EXPAND4(...) \
  BRIMWOLD_DETAIL_EXPAND3(           \
      BRIMWOLD_DETAIL_EXPAND3(BRIMWOLD_DETAIL_EXPAND3(BRIMWOLD_DETAIL_EXPAND3(__VA_ARGS__))))
#define BRIMWOLD_DETAIL_EXPAND3(...) \
  BRIMWOLD_DETAIL_EXPAND2(           \
      BRIMWOLD_DETAIL_EXPAND2(BRIMWOLD_DETAIL_EXPAND2(BRIMWOLD_DETAIL_EXPAND2(__VA_ARGS__))))
#define BRIMWOLD_DETAIL_EXPAND2(...) \
  BRIMWOLD_DETAIL_EXPAND1(           \
      BRIMWOLD_DETAIL_EXPAND1(BRIMWOLD_DETAIL_EXPAND1(BRIMWOLD_DETAIL_EXPAND1(__VA_ARGS__))))
#define BRIMWOLD_DETAIL_EXPAND1(...) __VA_ARGS__
#define BRIMWOLD_DETAIL_FOR_EACH(macro, ...) \
  __VA_OPT__(BRIMWOLD_DETAIL_EXPAND(BRIMWOLD_DETAIL_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define BRIMWOLD_DETAIL_FOR_EACH_HELPER(macro, first, ...) \
  macro(first) __VA_OPT__(BRIMWOLD_DETAIL_FOR_EACH_AGAIN BRIMWOLD_DETAIL_PARENS(macro, __VA_ARGS__))
#define BRIMWOLD_DETAIL_FOR_EACH_AGAIN() BRIMWOLD_DETAIL_FOR_EACH_HELPER

#define BRIMWOLD_DETAIL_FIELD(field) \
  BRIMWOLD_DETAIL_CAT(BRIMWOLD_DETAIL_FIELD_, BRIMWOLD_DETAIL_IS_PAREN(field))(field)
#define BRIMWOLD_DETAIL_FIELD_0(member) brimwold_visit_(#member, brimwold_self_.member);
#define BRIMWOLD_DETAIL_FIELD_1(pair) BRIMWOLD_DETAIL_FIELD_NAMED pair
#define BRIMWOLD_DETAIL_FIELD_NAMED(member, key) \
  brimwold_visit_(::std::string_view(key), brimwold_self_.member);

// Inside a record: its own type, then its saved fields in order.
#define BRIMWOLD_FIELDS(Type, ...)                                                           \
  friend struct ::engine::JsonAccess;                                                        \
  using BrimwoldRecord = Type;                                                               \
  template <class BrimwoldSelf, class BrimwoldVisit>                                         \
  static void BrimwoldFields(BrimwoldSelf& brimwold_self_, BrimwoldVisit& brimwold_visit_) { \
    BRIMWOLD_DETAIL_FOR_EACH(BRIMWOLD_DETAIL_FIELD, __VA_ARGS__)                             \
  }

// Inside a record derived from the record Base: Base's fields are written first.
#define BRIMWOLD_FIELDS_DERIVED(Type, Base, ...)                                                        \
  friend struct ::engine::JsonAccess;                                                                   \
  using BrimwoldRecord = Type;                                                                          \
  template <class BrimwoldSelf, class BrimwoldVisit>                                                    \
  static void BrimwoldFields(BrimwoldSelf& brimwold_self_, BrimwoldVisit& brimwold_visit_) {            \
    static_assert(::engine::JsonRecord<Base>, "the base of a derived record must list its own fields"); \
    using BrimwoldBaseRef = ::std::conditional_t<::std::is_const_v<BrimwoldSelf>, const Base&, Base&>;  \
    ::engine::JsonAccess::Fields(static_cast<BrimwoldBaseRef>(brimwold_self_), brimwold_visit_);        \
    BRIMWOLD_DETAIL_FOR_EACH(BRIMWOLD_DETAIL_FIELD, __VA_ARGS__)                                        \
  }

// At global namespace scope, for a type that cannot carry BRIMWOLD_FIELDS itself.
#define BRIMWOLD_EXTERNAL_FIELDS(Type, ...)                                           \
  template <>                                                                         \
  struct engine::JsonFields<Type> {                                                   \
    template <class BrimwoldSelf, class BrimwoldVisit>                                \
    static void Visit(BrimwoldSelf& brimwold_self_, BrimwoldVisit& brimwold_visit_) { \
      BRIMWOLD_DETAIL_FOR_EACH(BRIMWOLD_DETAIL_FIELD, __VA_ARGS__)                    \
    }                                                                                 \
  };

BRIMWOLD_EXTERNAL_FIELDS(glm::vec2, x, y)
BRIMWOLD_EXTERNAL_FIELDS(glm::vec3, x, y, z)
