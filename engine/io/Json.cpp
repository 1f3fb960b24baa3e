/*
 * Turns JSON text into a flat array of nodes, checks and converts the numbers read from it, and
 * writes JSON text back out. Parsing goes through simdjson first and falls back to nlohmann's
 * parser; either result is flattened in document order, each container followed by its contents
 * and each key by its value. Nodes borrow their string text, so the parser or tree behind them
 * must outlive every reader. Failures surface as JsonError, carrying the path a JsonReader has
 * tracked. The append functions build output directly in a caller's string, and a tree can be
 * dumped through the same number and string writers.
 */
#include "engine/io/Json.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>

#include <simdjson.h>

namespace engine {

// The base class is initialised before the members, so the what() text is built from path and
// message before either is moved from. An empty path leaves the message without a "path: " prefix.
JsonError::JsonError(std::string path, std::string message)
    : std::runtime_error(path.empty() ? message : path + ": " + message),
      path_(std::move(path)),
      message_(std::move(message)) {}

// Leaves by throwing, which the codecs and ReadIntegerValue depend on: they carry on after a
// failed check as if it could not return.
void JsonReader::Fail(std::string_view message) const {
  throw JsonError(Path(), std::string(message));
}

// Yields messages such as "expected a number, found a string".
void JsonReader::FailExpected(std::string_view expected, JsonValue found) const {
  std::string message = "expected ";
  message += expected;
  message += ", found ";
  message += Describe(found);
  Fail(message);
}

void JsonReader::FailExpected(std::string_view expected, const ordered_json& found) const {
  std::string message = "expected ";
  message += expected;
  message += ", found ";
  message += Describe(found);
  Fail(message);
}

// Joins the tracked segments from the root down: key "units", index 3, key "name" gives
// "$.units[3].name".
std::string JsonReader::Path() const {
  std::string path = "$";
  for (const Segment& segment : path_) {
    if (segment.isIndex) {
      path += '[';
      path += std::to_string(segment.index);
      path += ']';
    } else {
      path += '.';
      path += segment.key;
    }
  }
  return path;
}

std::string JsonReader::Describe(JsonValue value) {
  // Numbers as the tree prints them, so that both readers say the same.
  switch (value.type()) {
    case JsonType::Integer:
      return ordered_json(value.node()->integer).dump();
    case JsonType::Unsigned:
      return ordered_json(value.node()->unsignedInteger).dump();
    case JsonType::Float:
      return ordered_json(value.node()->number).dump();
    case JsonType::Null:
      return "null";
    case JsonType::Bool:
      return value.Bool() ? "true" : "false";
    case JsonType::String:
      return "a string";
    case JsonType::Array:
      return "an array";
    case JsonType::Object:
      return "an object";
  }
  return "an unsupported value";
}

std::string JsonReader::Describe(const ordered_json& value) {
  switch (value.type()) {
    case ordered_json::value_t::null:
      return "null";
    case ordered_json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case ordered_json::value_t::string:
      return "a string";
    case ordered_json::value_t::array:
      return "an array";
    case ordered_json::value_t::object:
      return "an object";
    case ordered_json::value_t::number_integer:
    case ordered_json::value_t::number_unsigned:
    case ordered_json::value_t::number_float:
      return value.dump();
    case ordered_json::value_t::binary:
    case ordered_json::value_t::discarded:
      break;
  }
  return "an unsupported value";
}

// Widening 0.1f directly gives 0.10000000149011612. Going through the float's shortest text "0.1"
// gives the double 0.1 instead, which prints as briefly as the float does.
double ShortestFloatAsDouble(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buffer[64];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  // The plain widened value stands if the text step fails.
  double result = static_cast<double>(value);
  if (written.ec == std::errc{}) std::from_chars(buffer, written.ptr, result);
  return result;
}

std::optional<float> NumberAsFloat(double value) {
  // Halfway between the largest float and the next power of two: anything below rounds to a finite
  // float.
  constexpr double kLimit = 0x1.ffffffp127;
  // Written as a negated comparison so that NaN, for which every ordering test is false, is
  // refused along with the infinities. The limit itself is refused too, because a tie there rounds
  // to even, which is past the largest float.
  if (!(std::fabs(value) < kLimit)) return std::nullopt;
  return static_cast<float>(value);
}

// Null leaves the caller's value as it was, and so does a failure, since the assignment comes
// after both checks.
void JsonCodec<float>::Read(JsonValue in, float& value, JsonReader& reader) {
  if (in.IsNull()) return;  // what a non-finite float was written as
  if (!in.IsNumber()) reader.FailExpected("a number", in);
  std::optional<float> number = NumberAsFloat(in.Number());
  if (!number) reader.FailExpected("a number within the range of a float", in);
  value = *number;
}

// Null keeps the current value, matching AppendDouble, which writes non-finite numbers as null. No
// range check is needed because the target is as wide as the source.
void JsonCodec<double>::Read(JsonValue in, double& value, JsonReader& reader) {
  if (in.IsNull()) return;
  if (!in.IsNumber()) reader.FailExpected("a number", in);
  value = in.Number();
}

// A value that is not an object has no members, so it gives nullopt rather than an error. The
// result points at a node of the same document and is valid no longer than that is.
std::optional<JsonValue> JsonValue::Find(std::string_view key) const {
  if (!IsObject()) return std::nullopt;
  json_detail::MemberFinder members(*this);
  if (const JsonNode* found = members.Find(key)) return JsonValue(found);
  return std::nullopt;
}

// ---- Documents ------------------------------------------------------------------------------------

struct JsonDocument::Storage {
  // Nodes keep bare pointers into one of these two members. Storage sits in its own allocation, so
  // moving the document does not move them.
  simdjson::dom::parser parser;  // holds the text of the strings
  ordered_json tree;             // or this, for text only nlohmann's parser takes
};

// A new document holds one default node, the same one AddParsed pushes for null, so there is a
// root to read. Parse and FromTree clear it before adding their own.
JsonDocument::JsonDocument() : nodes_(1) {}
// The moves and the destructor are defaulted here, where Storage is a complete type, because
// releasing the owned Storage needs its definition.
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

namespace {

// Any key given twice among the members from `firstKey` on.
bool HasDuplicateKeys(const JsonNode* firstKey, std::size_t count) {
  // Steps over a key and its whole value to the next key. In {"a":[1,2],"b":3} key "a" is node 1
  // and its array spans 3 nodes, so the next key is node 1 + 1 + 3 = 5. Spans of nested containers
  // must therefore be set before their parent is checked.
  auto next = [](const JsonNode* key) { return key + 1 + JsonValue(key + 1).Span(); };
  if (count < 2) return false;
  if (count <= 64) {
    // A mask of cheap hashes; only a key whose bit is taken is compared with those before it.
    std::uint64_t seen = 0;
    const JsonNode* key = firstKey;
    for (std::size_t i = 0; i < count; ++i, key = next(key)) {
      const std::string_view name = JsonValue(key).String();
      // Equal names give equal bits, so a clear bit proves the key is new. "id" gives (2 * 7 +
      // 100) & 63 = 50; "xd" lands on the same bit, which is why a taken bit still needs the
      // comparison below.
      const unsigned hash = (static_cast<unsigned>(name.size()) * 7u +
                             (name.empty() ? 0u : static_cast<unsigned char>(name.back()))) &
                            63u;
      if (seen & (std::uint64_t{1} << hash)) {
        for (const JsonNode* earlier = firstKey; earlier != key; earlier = next(earlier)) {
          if (json_detail::KeyIs(earlier, name)) return true;
        }
      }
      seen |= std::uint64_t{1} << hash;
    }
    return false;
  }
  // For larger objects, sorting brings equal names together, so one pass over neighbours finds a
  // repeat without comparing all pairs. Views are sorted, not copies of the text.
  std::vector<std::string_view> names;
  names.reserve(count);
  for (const JsonNode* key = firstKey; names.size() < count; key = next(key))
    names.push_back(JsonValue(key).String());
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) != names.end();
}

// Sizes are stored in 32 bits. Throwing here keeps a larger string or container from being
// silently cut to a wrong size.
std::uint32_t CheckedSize(std::size_t size) {
  if (size > std::numeric_limits<std::uint32_t>::max()) throw JsonError("", "a value is too large to read");
  return static_cast<std::uint32_t>(size);
}

// The node borrows the characters, so the text must live in the parser or the tree, not in a
// temporary.
JsonNode StringNode(std::string_view text) {
  JsonNode node;
  node.type = JsonType::String;
  node.size = CheckedSize(text.size());
  node.text = text.data();
  return node;
}

// The container at `at` ends here: its counts and, for an object, whether a key is given twice.
void CloseContainer(std::vector<JsonNode>& nodes, std::size_t at, std::size_t count) {
  // The container is looked up by index because adding its children may have reallocated the
  // array.
  JsonNode& node = nodes[at];
  node.size = CheckedSize(count);
  // The span counts the container's own node: for [1,2] it is 3 while size is 2. For an object,
  // size counts members, so {"a":1} has size 1 and span 3.
  node.span = nodes.size() - at;
  // Members begin right after the object's node. The flag records a repeated key here; for a bool
  // node the same field holds the value.
  if (node.type == JsonType::Object) node.flag = HasDuplicateKeys(nodes.data() + at + 1, count);
}

// Appends one value and everything below it, recursing once per level. Depth is bounded by the
// limit Parse gives the parser.
void AddParsed(simdjson::dom::element element, std::vector<JsonNode>& nodes) {
  using simdjson::dom::element_type;
  JsonNode node;
  switch (element.type()) {
    case element_type::ARRAY: {
      const std::size_t at = nodes.size();
      node.type = JsonType::Array;
      // The container's node goes in first to hold its place ahead of its children. CloseContainer
      // fills in the counts once they are known.
      nodes.push_back(node);
      std::size_t count = 0;
      // The element's type was just tested, so the unchecked accessors in this switch cannot meet
      // a mismatch.
      const simdjson::dom::array array = element.get_array().value_unsafe();
      for (simdjson::dom::element child : array) {
        AddParsed(child, nodes);
        ++count;
      }
      CloseContainer(nodes, at, count);
      return;
    }
    case element_type::OBJECT: {
      const std::size_t at = nodes.size();
      node.type = JsonType::Object;
      nodes.push_back(node);
      std::size_t count = 0;
      const simdjson::dom::object object = element.get_object().value_unsafe();
      for (simdjson::dom::key_value_pair member : object) {
        nodes.push_back(StringNode(member.key));
        AddParsed(member.value, nodes);
        ++count;
      }
      CloseContainer(nodes, at, count);
      return;
    }
    case element_type::INT64:
      node.type = JsonType::Integer;
      node.integer = element.get_int64().value_unsafe();
      break;
    case element_type::UINT64:
      node.type = JsonType::Unsigned;
      node.unsignedInteger = element.get_uint64().value_unsafe();
      break;
    case element_type::DOUBLE:
      node.type = JsonType::Float;
      node.number = element.get_double().value_unsafe();
      break;
    case element_type::STRING:
      node = StringNode(element.get_string().value_unsafe());
      break;
    case element_type::BOOL:
      node.type = JsonType::Bool;
      node.flag = element.get_bool().value_unsafe();
      break;
    // The default node already stands for null.
    case element_type::NULL_VALUE:
      break;
  }
  nodes.push_back(node);
}

// The counterpart of AddParsed for a nlohmann tree, producing the same layout. String and key
// nodes point into the tree, which must stay alive and unchanged while the nodes are used.
void AddTree(const ordered_json& value, std::vector<JsonNode>& nodes) {
  JsonNode node;
  switch (value.type()) {
    case ordered_json::value_t::array: {
      const std::size_t at = nodes.size();
      node.type = JsonType::Array;
      nodes.push_back(node);
      for (const auto& element : value)
        AddTree(element, nodes);
      CloseContainer(nodes, at, value.size());
      return;
    }
    case ordered_json::value_t::object: {
      const std::size_t at = nodes.size();
      node.type = JsonType::Object;
      nodes.push_back(node);
      for (const auto& [key, element] : value.items()) {
        nodes.push_back(StringNode(key));
        AddTree(element, nodes);
      }
      CloseContainer(nodes, at, value.size());
      return;
    }
    case ordered_json::value_t::number_integer:
      node.type = JsonType::Integer;
      node.integer = value.get<std::int64_t>();
      break;
    case ordered_json::value_t::number_unsigned:
      node.type = JsonType::Unsigned;
      node.unsignedInteger = value.get<std::uint64_t>();
      break;
    case ordered_json::value_t::number_float:
      node.type = JsonType::Float;
      node.number = value.get<double>();
      break;
    case ordered_json::value_t::string:
      node = StringNode(value.get_ref<const std::string&>());
      break;
    case ordered_json::value_t::boolean:
      node.type = JsonType::Bool;
      node.flag = value.get<bool>();
      break;
    // Binary and discarded values have no JSON form and read as null, as AppendValue writes them.
    case ordered_json::value_t::null:
    case ordered_json::value_t::binary:
    case ordered_json::value_t::discarded:
      break;
  }
  nodes.push_back(node);
}

}  // namespace

JsonDocument JsonDocument::Parse(std::string_view text) {
  JsonDocument document;
  // Storage is created first because the nodes made below point into the parser or tree it owns.
  document.storage_ = std::make_unique<Storage>();
  simdjson::dom::parser& parser = document.storage_->parser;
  simdjson::dom::element root;
  // The depth limit makes simdjson refuse what CheckDepth refuses; the text is copied to a padded
  // buffer.
  simdjson::error_code error = parser.allocate(std::max<std::size_t>(text.size(), 64), kMaxJsonDepth);
  // Parsing is attempted only if allocation succeeded; either error leads to the fallback.
  if (!error) error = parser.parse(text.data(), text.size()).get(root);
  if (error) {
    // The message with line and column comes from nlohmann's parser, which also takes a few texts
    // simdjson does not.
    document.storage_->tree = json_detail::ParseOrThrow(text);
    document.nodes_.clear();
    AddTree(document.storage_->tree, document.nodes_);
    return document;
  }
  document.nodes_.clear();
  // Saves hold about one value in every seven bytes; growing the array would copy it.
  document.nodes_.reserve(text.size() / 4 + 16);
  AddParsed(root, document.nodes_);
  return document;
}

// No storage is created: string nodes point into the caller's tree, which must outlive the
// document and not be changed meanwhile.
JsonDocument JsonDocument::FromTree(const ordered_json& tree) {
  JsonDocument document;
  document.nodes_.clear();
  AddTree(tree, document.nodes_);
  return document;
}

namespace json_detail {

// Copies a value and all below it, strings included, so the result does not depend on the
// document's lifetime.
ordered_json ToTree(JsonValue value) {
  switch (value.type()) {
    case JsonType::Null:
      return nullptr;
    case JsonType::Bool:
      return value.Bool();
    case JsonType::Integer:
      return value.node()->integer;
    case JsonType::Unsigned:
      return value.node()->unsignedInteger;
    case JsonType::Float:
      return value.node()->number;
    case JsonType::String:
      return std::string(value.String());
    case JsonType::Array: {
      ordered_json array = ordered_json::array();
      for (JsonValue element : value.Elements())
        array.push_back(ToTree(element));
      return array;
    }
    case JsonType::Object: {
      // As nlohmann's parser does: a key given twice keeps its first place and its last value.
      ordered_json object = ordered_json::object();
      for (auto [key, element] : value.Members())
        object[std::string(key)] = ToTree(element);
      return object;
    }
  }
  return nullptr;
}

namespace {

// digits leaves out the sign bit: signed with 7 gives "from -128 to 127", unsigned with 8 gives
// "from 0 to 255". Full width is handled apart because shifting by 64 is undefined.
std::string RangeText(bool isSigned, int digits) {
  if (!isSigned) {
    std::uint64_t max =
        digits >= 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << digits) - 1;
    return "from 0 to " + std::to_string(max);
  }
  std::int64_t max =
      digits >= 63 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << digits) - 1;
  // Computed from max so that no step overflows, even for 64 bits.
  std::int64_t min = -max - 1;
  return "from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace

// digits: the value bits of the target type (std::numeric_limits<T>::digits).
void ReadIntegerValue(JsonValue in, JsonReader& reader, bool isSigned, int digits, std::int64_t& signedOut,
                      std::uint64_t& unsignedOut) {
  // Throws, so the statements after each call below run only for values in range.
  auto outOfRange = [&] { reader.FailExpected("an integer " + RangeText(isSigned, digits), in); };
  // With digits 31 and isSigned set, the bounds are -2147483648 and 2147483647. The 63 and 64
  // cases are split off because the shift or the negation would overflow.
  const std::uint64_t unsignedMax =
      digits >= 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << digits) - 1;
  const std::int64_t signedMin =
      isSigned ? (digits >= 63 ? std::numeric_limits<std::int64_t>::min() : -(std::int64_t{1} << digits)) : 0;

  switch (in.type()) {
    case JsonType::Unsigned: {
      std::uint64_t u = in.node()->unsignedInteger;
      if (u > unsignedMax) outOfRange();
      // Both outputs are set on each successful path, so the caller can take the one matching its
      // type's signedness.
      unsignedOut = u;
      signedOut = static_cast<std::int64_t>(u);
      return;
    }
    case JsonType::Integer: {
      std::int64_t s = in.node()->integer;
      // An unsigned target has a lower bound of 0, so negatives fail the first test. Only a
      // positive value is cast for the second, since a negative one would turn into a huge
      // unsigned number.
      if (s < signedMin || (s > 0 && static_cast<std::uint64_t>(s) > unsignedMax)) outOfRange();
      signedOut = s;
      unsignedOut = static_cast<std::uint64_t>(s);
      return;
    }
    case JsonType::Float: {
      double d = in.node()->number;
      // Accepts 3.0 and refuses 3.5. NaN fails here because it differs from itself; an infinity
      // equals its own truncation and is caught by the range check below.
      if (d != std::trunc(d)) reader.FailExpected("an integer", in);
      // Powers of two are exact in a double, so the bounds compare without rounding.
      double upper = std::ldexp(1.0, digits);
      double lower = isSigned ? -upper : 0.0;
      // The upper bound is exclusive: with 31 digits, 2147483647.0 passes and 2147483648.0 does
      // not. This must come before the casts, as converting an out-of-range double to an integer
      // is undefined.
      if (!(d >= lower && d < upper)) outOfRange();
      if (isSigned) {
        signedOut = static_cast<std::int64_t>(d);
        unsignedOut = static_cast<std::uint64_t>(signedOut);
      } else {
        unsignedOut = static_cast<std::uint64_t>(d);
        signedOut = static_cast<std::int64_t>(unsignedOut);
      }
      return;
    }
    default:
      reader.FailExpected("an integer", in);
  }
}

void ThrowParseError(const nlohmann::json::exception& error) {
  // Drop the library's "[json.exception.parse_error.101] " prefix; keep line and column.
  std::string_view text = error.what();
  if (!text.empty() && text.front() == '[') {
    auto end = text.find("] ");
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  throw JsonError("", "not valid JSON: " + std::string(text));
}

namespace {

// Refuses text nested deeper than kMaxJsonDepth before the parser sees it: everything that walks a
// tree (copies, comparisons, the writer) recurses once per level.
void CheckDepth(std::string_view text) {
  int depth = 0;
  std::size_t line = 1;
  std::size_t lineStart = 0;
  std::size_t i = 0;
  // Jumps between the characters that matter for nesting, strings and line counting. Mismatched
  // brackets go unnoticed here and are left to the parser.
  while ((i = text.find_first_of("\"[]{}\n", i)) != std::string_view::npos) {
    switch (text[i]) {
      case '"':
        // Skip the string; its brackets are text.
        for (++i; (i = text.find_first_of("\"\\", i)) != std::string_view::npos && text[i] == '\\'; i += 2) {
        }
        if (i == std::string_view::npos) return;  // unterminated: the parser says so
        // i now rests on the closing quote, and the increment at the end of the loop steps past
        // it. Inside the string, a backslash is skipped together with the character after it, so
        // an escaped quote does not end it.
        break;
      case '[':
      case '{':
        // The counter is raised before the test, so exactly kMaxJsonDepth levels are allowed. The
        // reported line and column count from 1, with columns in bytes.
        if (++depth > kMaxJsonDepth) {
          throw JsonError("", "not valid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) +
                                  " levels at line " + std::to_string(line) + ", column " +
                                  std::to_string(i - lineStart + 1));
        }
        break;
      case ']':
      case '}':
        --depth;
        break;
      default:  // a line break
        ++line;
        lineStart = i + 1;
        break;
    }
    ++i;
  }
}

}  // namespace

// The depth check runs first because its purpose is to stop over-deep text before a tree exists.
// Its JsonError passes straight through, while the library's exceptions are converted, so callers
// have a single type to catch for bad text.
ordered_json ParseOrThrow(std::string_view text) {
  CheckDepth(text);
  try {
    return ordered_json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    ThrowParseError(e);
  }
}

}  // namespace json_detail

namespace {

template <class Number>
void AppendNumber(std::string& out, Number value) {
  // Wide enough for the longest shortest-form double (24 characters) or 64-bit integer (20), so
  // the result's error code needs no test. to_chars also ignores the locale, which keeps the
  // decimal point a ".".
  char buffer[64];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, static_cast<std::size_t>(written.ptr - buffer));
}

// Shortest round-trip text (the library's own printer is not always shortest), marked as a
// floating-point number so that it reads back as one.
void AppendDouble(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  std::size_t start = out.size();
  AppendNumber(out, value);
  // The search starts at this number's first character, so a "." earlier in the output does not
  // count. 3.0 prints as "3" and becomes "3.0", while "1e+30" is already marked.
  if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
}

// Length of the well-formed UTF-8 sequence at text[i], or 0 when it is not one (overlong forms,
// surrogates and code points past U+10FFFF are not).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // C0 and C1 could only begin overlong forms, 80 to BF are continuation bytes, and leads above F4
  // lie past the last code point. All of them fall through to 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The narrowed second byte does the finer checks: E0 and F0 exclude overlong forms, ED
    // excludes surrogates, and F4 excludes code points past U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Tested before the later bytes are read, so a sequence cut off at the end of the text is
  // refused without reading beyond it.
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

// Bytes that the string writer does not copy as they are: quotes, backslashes, control characters
// and UTF-8 sequences, which are checked.
inline bool NeedsEscape(char c) {
  // char may be signed, in which case bytes from 0x80 up would compare as negative.
  const auto r = static_cast<unsigned char>(c);
  return r >= 0x80 || r < 0x20 || r == '"' || r == '\\';
}

// Short text that needs no escaping: copied with its quotes in one append.
constexpr std::size_t kShortString = 62;
bool PlainString(std::string_view text) {
  // The length is tested first: the callers copy into fixed buffers sized from kShortString.
  return text.size() <= kShortString &&
         std::none_of(text.begin(), text.end(), [](char c) { return NeedsEscape(c); });
}

// Appends the text quoted and escaped. Invalid UTF-8 is replaced rather than refused, so what is
// written is well-formed whatever the input.
void AppendString(std::string& out, std::string_view text) {
  if (PlainString(text)) {
    char buffer[kShortString + 2];
    buffer[0] = '"';
    std::memcpy(buffer + 1, text.data(), text.size());
    buffer[text.size() + 1] = '"';
    out.append(buffer, text.size() + 2);
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    // Copy the run of characters that need no escaping in one go.
    std::size_t run = i;
    while (run < text.size() && !NeedsEscape(text[run]))
      ++run;
    if (run > i) {
      out.append(text.data() + i, run - i);
      i = run;
      continue;
    }
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      std::size_t length = Utf8SequenceLength(text, i);
      if (length == 0) {
        out += "\xEF\xBF\xBD";  // U+FFFD for each byte that starts no valid sequence
        ++i;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

// Keys are names of fields: plain text that needs no escaping, copied with their quotes and colon.
constexpr std::size_t kShortKey = 60;
// Must hold before QuoteKey is called, which neither escapes nor checks for room.
bool PlainKey(std::string_view key) {
  return key.size() <= kShortKey &&
         std::none_of(key.begin(), key.end(), [](char c) { return NeedsEscape(c); });
}
// Writes key.size() + 3 bytes, for two quotes and the colon, and returns the position after them
// so a value can follow in the same buffer.
char* QuoteKey(char* at, std::string_view key) {
  *at++ = '"';
  std::memcpy(at, key.data(), key.size());
  at += key.size();
  *at++ = '"';
  *at++ = ':';
  return at;
}

// The float's own shortest text, marked as a floating-point number ("null" when not finite). It is
// the text of the double ShortestFloatAsDouble gives: that double lies within a double's rounding of
// the float's digits, and no other text of nine digits or fewer comes that close.
char* FloatText(char* at, char* end, float value) {
  // Handled before to_chars, which would write "inf" or "nan", neither of them JSON.
  if (!std::isfinite(value)) {
    std::memcpy(at, "null", 4);
    return at + 4;
  }
  char* written = std::to_chars(at, end, value).ptr;
  bool marked = false;
  for (const char* c = at; c != written; ++c)
    marked = marked || *c == '.' || *c == 'e';
  // 5.0f is written as "5" and becomes "5.0". The callers' buffers allow 32 bytes for a number,
  // which leaves room for these two.
  if (!marked) {
    *written++ = '.';
    *written++ = '0';
  }
  return written;
}

// Writes compact text without spaces, with members in the order the tree holds them, and recurses
// once per level.
void AppendValue(std::string& out, const ordered_json& value) {
  switch (value.type()) {
    case ordered_json::value_t::null:
    case ordered_json::value_t::discarded:
    case ordered_json::value_t::binary:
      out += "null";
      return;
    case ordered_json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case ordered_json::value_t::number_integer:
      AppendNumber(out, value.get<std::int64_t>());
      return;
    case ordered_json::value_t::number_unsigned:
      AppendNumber(out, value.get<std::uint64_t>());
      return;
    case ordered_json::value_t::number_float:
      AppendDouble(out, value.get<double>());
      return;
    case ordered_json::value_t::string:
      AppendString(out, value.get_ref<const std::string&>());
      return;
    case ordered_json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ',';
        first = false;
        AppendValue(out, element);
      }
      out += ']';
      return;
    }
    case ordered_json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, element] : value.items()) {
        if (!first) out += ',';
        first = false;
        AppendString(out, key);
        out += ':';
        AppendValue(out, element);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

namespace json_detail {
void AppendNull(std::string& out) {
  out.append("null", 4);
}
void AppendBool(std::string& out, bool value) {
  if (value) {
    out.append("true", 4);
  } else {
    out.append("false", 5);
  }
}
void AppendInt(std::string& out, std::int64_t value) {
  // Most numbers in a save are counts, kinds and cells of one or two digits.
  if (value >= 0 && value < 10) {
    // Two-digit values are split by division, 47 into '4' and '7'. Negative and larger numbers
    // take the general path.
    out += static_cast<char>('0' + value);
  } else if (value >= 10 && value < 100) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
  } else {
    AppendNumber(out, value);
  }
}
void AppendUInt(std::string& out, std::uint64_t value) {
  AppendNumber(out, value);
}
void AppendFloat(std::string& out, float value) {
  char buffer[32];
  out.append(buffer, static_cast<std::size_t>(FloatText(buffer, buffer + sizeof buffer, value) - buffer));
}
// The qualified call reaches the function in the enclosing namespace. Unqualified, the name would
// find this function itself and recurse without end.
void AppendDouble(std::string& out, double value) {
  ::engine::AppendDouble(out, value);
}
void AppendString(std::string& out, std::string_view value) {
  ::engine::AppendString(out, value);
}
void ReserveForAlike(std::string& out, std::size_t bytes, std::size_t count) {
  // A little over, for the separators and elements somewhat longer than the first; never more than
  // a bounded guess, so that one long first element cannot claim memory for nothing.
  constexpr std::size_t kMostAtOnce = std::size_t{64} << 20;
  // bytes is the length of the first element and the 1 is its separator. With 40 bytes and 100
  // elements this asks for 4100 + 512 = 4612 bytes; the cap is 64 MiB.
  const std::size_t extra = std::min(kMostAtOnce, (bytes + 1) * count + (bytes + 1) * count / 8);
  if (out.capacity() - out.size() < extra) out.reserve(out.size() + extra);
}
void AppendKey(std::string& out, std::string_view key) {
  // Three bytes beyond the longest plain key, for the quotes and the colon.
  char buffer[kShortKey + 3];
  if (!PlainKey(key)) {
    ::engine::AppendString(out, key);
    out += ':';
    return;
  }
  out.append(buffer, static_cast<std::size_t>(QuoteKey(buffer, key) - buffer));
}
void AppendKeyAndInt(std::string& out, std::string_view key, std::int64_t value) {
  // The 24 bytes after the key cover a 64-bit integer, at most 20 characters with its sign.
  // Building key and number together makes one append instead of two.
  char buffer[kShortKey + 3 + 24];
  if (!PlainKey(key)) {
    AppendKey(out, key);
    AppendNumber(out, value);
    return;
  }
  char* end = QuoteKey(buffer, key);
  end = std::to_chars(end, buffer + sizeof buffer, value).ptr;
  out.append(buffer, static_cast<std::size_t>(end - buffer));
}
void AppendKeyAndString(std::string& out, std::string_view key, std::string_view value) {
  char buffer[kShortKey + 3 + kShortString + 2];
  // Both parts must be short and free of escapes to share the buffer. If either is not, each is
  // appended separately, giving the same text.
  if (!PlainKey(key) || !PlainString(value)) {
    AppendKey(out, key);
    ::engine::AppendString(out, value);
    return;
  }
  char* end = QuoteKey(buffer, key);
  *end++ = '"';
  std::memcpy(end, value.data(), value.size());
  end += value.size();
  *end++ = '"';
  out.append(buffer, static_cast<std::size_t>(end - buffer));
}
void AppendKeyAndFloat(std::string& out, std::string_view key, float value) {
  char buffer[kShortKey + 3 + 32];
  // A long key, or one needing escapes, goes through AppendKey, which can write any key.
  if (!PlainKey(key)) {
    AppendKey(out, key);
    AppendFloat(out, value);
    return;
  }
  char* end = QuoteKey(buffer, key);
  end = FloatText(end, buffer + sizeof buffer, value);
  out.append(buffer, static_cast<std::size_t>(end - buffer));
}
}  // namespace json_detail

std::string DumpJson(const ordered_json& value) {
  std::string out;
  AppendValue(out, value);
  return out;
}

// The non-throwing form: on bad text it returns nullopt and, if error is not null, stores the
// message there. On success error is left untouched. Exceptions other than JsonError, such as
// running out of memory, still pass through.
std::optional<ordered_json> ParseJson(std::string_view text, std::string* error) {
  try {
    return json_detail::ParseOrThrow(text);
  } catch (const JsonError& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace engine
