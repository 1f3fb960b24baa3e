#include "engine/io/Json.h"

#include <charconv>
#include <system_error>

namespace engine {

JsonError::JsonError(std::string path, std::string message)
    : std::runtime_error(path.empty() ? message : path + ": " + message),
      path_(std::move(path)),
      message_(std::move(message)) {}

void JsonReader::Fail(std::string_view message) const {
  throw JsonError(Path(), std::string(message));
}

void JsonReader::FailExpected(std::string_view expected, const ordered_json& found) const {
  std::string message = "expected ";
  message += expected;
  message += ", found ";
  message += Describe(found);
  Fail(message);
}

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

double ShortestFloatAsDouble(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buffer[64];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double result = static_cast<double>(value);
  if (written.ec == std::errc{}) std::from_chars(buffer, written.ptr, result);
  return result;
}

std::optional<float> NumberAsFloat(double value) {
  // Halfway between the largest float and the next power of two: anything below rounds to a finite
  // float.
  constexpr double kLimit = 0x1.ffffffp127;
  if (!(std::fabs(value) < kLimit)) return std::nullopt;
  return static_cast<float>(value);
}

void JsonCodec<float>::Read(const ordered_json& in, float& value, JsonReader& reader) {
  if (in.is_null()) return;  // what a non-finite float was written as
  if (!in.is_number()) reader.FailExpected("a number", in);
  std::optional<float> number = NumberAsFloat(in.get<double>());
  if (!number) reader.FailExpected("a number within the range of a float", in);
  value = *number;
}

void JsonCodec<double>::Read(const ordered_json& in, double& value, JsonReader& reader) {
  if (in.is_null()) return;
  if (!in.is_number()) reader.FailExpected("a number", in);
  value = in.get<double>();
}

namespace json_detail {

const ordered_json* FindKey(const ordered_json::object_t& object, std::string_view key, std::size_t& hint) {
  if (hint < object.size()) {
    const auto& candidate = *(object.begin() + static_cast<std::ptrdiff_t>(hint));
    if (candidate.first == key) {
      ++hint;
      return &candidate.second;
    }
  }
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it->first == key) {
      hint = static_cast<std::size_t>(it - object.begin()) + 1;
      return &it->second;
    }
  }
  return nullptr;
}

namespace {

std::string RangeText(bool isSigned, int digits) {
  if (!isSigned) {
    std::uint64_t max =
        digits >= 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << digits) - 1;
    return "from 0 to " + std::to_string(max);
  }
  std::int64_t max =
      digits >= 63 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << digits) - 1;
  std::int64_t min = -max - 1;
  return "from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace

// digits: the value bits of the target type (std::numeric_limits<T>::digits).
void ReadIntegerValue(const ordered_json& in, JsonReader& reader, bool isSigned, int digits,
                      std::int64_t& signedOut, std::uint64_t& unsignedOut) {
  auto outOfRange = [&] { reader.FailExpected("an integer " + RangeText(isSigned, digits), in); };
  const std::uint64_t unsignedMax =
      digits >= 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << digits) - 1;
  const std::int64_t signedMin =
      isSigned ? (digits >= 63 ? std::numeric_limits<std::int64_t>::min() : -(std::int64_t{1} << digits)) : 0;

  if (in.is_number_unsigned()) {
    std::uint64_t u = in.get<std::uint64_t>();
    if (u > unsignedMax) outOfRange();
    unsignedOut = u;
    signedOut = static_cast<std::int64_t>(u);
    return;
  }
  if (in.is_number_integer()) {
    std::int64_t s = in.get<std::int64_t>();
    if (s < signedMin || (s > 0 && static_cast<std::uint64_t>(s) > unsignedMax)) outOfRange();
    signedOut = s;
    unsignedOut = static_cast<std::uint64_t>(s);
    return;
  }
  if (in.is_number_float()) {
    double d = in.get<double>();
    if (d != std::trunc(d)) reader.FailExpected("an integer", in);
    // Powers of two are exact in a double, so the bounds compare without rounding.
    double upper = std::ldexp(1.0, digits);
    double lower = isSigned ? -upper : 0.0;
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
  reader.FailExpected("an integer", in);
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
  while ((i = text.find_first_of("\"[]{}\n", i)) != std::string_view::npos) {
    switch (text[i]) {
      case '"':
        // Skip the string; its brackets are text.
        for (++i; (i = text.find_first_of("\"\\", i)) != std::string_view::npos && text[i] == '\\'; i += 2) {
        }
        if (i == std::string_view::npos) return;  // unterminated: the parser says so
        break;
      case '[':
      case '{':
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
  char buffer[64];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, written.ptr);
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
  if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
}

// Length of the well-formed UTF-8 sequence at text[i], or 0 when it is not one (overlong forms,
// surrogates and code points past U+10FFFF are not).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

void AppendString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    // Copy the run of characters that need no escaping in one go.
    std::size_t run = i;
    while (run < text.size()) {
      auto r = static_cast<unsigned char>(text[run]);
      if (r >= 0x80 || r < 0x20 || r == '"' || r == '\\') break;
      ++run;
    }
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
  out += "null";
}
void AppendBool(std::string& out, bool value) {
  out += value ? "true" : "false";
}
void AppendInt(std::string& out, std::int64_t value) {
  AppendNumber(out, value);
}
void AppendUInt(std::string& out, std::uint64_t value) {
  AppendNumber(out, value);
}
void AppendFloat(std::string& out, float value) {
  ::engine::AppendDouble(out,
                         std::isfinite(value) ? ShortestFloatAsDouble(value) : static_cast<double>(value));
}
void AppendDouble(std::string& out, double value) {
  ::engine::AppendDouble(out, value);
}
void AppendString(std::string& out, std::string_view value) {
  ::engine::AppendString(out, value);
}
}  // namespace json_detail

std::string DumpJson(const ordered_json& value) {
  std::string out;
  AppendValue(out, value);
  return out;
}

std::optional<ordered_json> ParseJson(std::string_view text, std::string* error) {
  try {
    return json_detail::ParseOrThrow(text);
  } catch (const JsonError& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace engine
