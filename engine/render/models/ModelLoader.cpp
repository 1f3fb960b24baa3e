/*
 * Turns JSON text into a ModelDefinition or a ModelPalette and stops at the first fault in the
 * input. Load reads a file and hands its text to Parse, which checks the root object and then goes
 * through parts, anchors and lights, with ReadPart building one part at a time. Number, Vector and
 * HexColor check a value's type while they convert it. A Where travels with the data to name the
 * file and entry in a message. Nothing is kept between calls, and bad input leaves as a
 * ModelError, so a caller never gets a half-filled result.
 */
#include "engine/render/models/ModelLoader.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>

#include <nlohmann/json.hpp>

#include "engine/io/Files.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Builds messages that say where in the file a fault lies.
class Where {
 public:
  explicit Where(std::string file) : file_(std::move(file)) {}
  // Called before ReadPart has checked the part, so one that is not an object, or has no text as
  // its name, is labelled by number alone. Numbers count from 1: index 2 with the name leg gives
  // part 3 ("leg").
  Where Part(std::size_t index, const Json& part) const {
    std::string label = "part " + std::to_string(index + 1);
    if (part.is_object()) {
      if (auto it = part.find("name"); it != part.end() && it->is_string())
        label += " (\"" + it->get<std::string>() + "\")";
    }
    return Where(file_, label);
  }
  Where Entry(const std::string& what, std::size_t index) const {
    return Where(file_, what + " " + std::to_string(index + 1));
  }
  // Callers rely on this never returning: they use an iterator or a value right after its check,
  // with no else branch.
  [[noreturn]] void Fail(const std::string& message) const {
    throw ModelError(file_ + ": " + (entry_.empty() ? "" : entry_ + ": ") + message);
  }

 private:
  Where(std::string file, std::string entry) : file_(std::move(file)), entry_(std::move(entry)) {}
  std::string file_;
  std::string entry_;
};

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string Names(std::span<const std::string_view> names, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += ", ";
    out += names[i];
  }
  return out;
}

// The caller must have checked that this is an object, since key() throws on iterators over other
// JSON types.
void RejectUnknownKeys(const Json& object, std::initializer_list<std::string_view> known,
                       const Where& where) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool found = false;
    for (std::string_view k : known)
      found = found || it.key() == k;
    if (!found) where.Fail("unknown key " + Quoted(it.key()));
  }
}

// Whole numbers pass as well as fractions. 1e39 is a valid double but is refused, as a float ends
// near 3.4e38.
float Number(const Json& value, const std::string& key, const Where& where) {
  if (!value.is_number()) where.Fail(Quoted(key) + " must be a number");
  const double v = value.get<double>();
  // A float cannot hold more; converting a bigger double is undefined.
  if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max())
    where.Fail(Quoted(key) + " must be a finite number a float can hold");
  return static_cast<float>(v);
}

Vec3 Vector(const Json& value, const std::string& key, const Where& where) {
  if (!value.is_array() || value.size() != 3) where.Fail(Quoted(key) + " must be a list of 3 numbers");
  return Vec3(Number(value[0], key, where), Number(value[1], key, where), Number(value[2], key, where));
}

// The type test comes first because get on another type would throw the JSON library's own error
// instead of a ModelError.
Color HexColor(const Json& value, const std::string& key, const Where& where) {
  Color c;
  if (!value.is_string() || value.get<std::string>().empty() || value.get<std::string>()[0] != '#' ||
      !TryParseHtmlString(value.get<std::string>(), c))
    where.Fail(Quoted(key) + " must be a colour like \"#A8432F\"");
  return c;
}

// The index found is used as the enum value, so names must stand in the enum's order. count must
// not exceed N; names from there on are treated as unknown and give -1.
template <std::size_t N>
int EnumIndex(const std::array<std::string_view, N>& names, std::string_view text, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (names[i] == text) return static_cast<int>(i);
  return -1;
}

// An absent optional key leaves ModelPart's default in place. Keys are handled in the order of the
// code, not of the file, so the later checks can rely on shape and emission having been read.
ModelPart ReadPart(const Json& j, const Where& where) {
  if (!j.is_object()) where.Fail("must be an object");
  RejectUnknownKeys(j,
                    {"name", "shape", "size", "offset", "rotation", "color", "emission", "emissionIntensity",
                     "segments", "bevel"},
                    where);
  ModelPart part;
  if (auto it = j.find("name"); it != j.end()) {
    if (!it->is_string()) where.Fail("\"name\" must be a text");
    part.name = it->get<std::string>();
  }
  auto shape = j.find("shape");
  if (shape == j.end()) where.Fail("missing \"shape\"");
  if (!shape->is_string()) where.Fail("\"shape\" must be a text");
  const int s = EnumIndex(kPartShapeNames, shape->get<std::string>(), kPartShapeNames.size());
  if (s < 0)
    where.Fail("unknown shape " + Quoted(shape->get<std::string>()) + " (" +
               Names(kPartShapeNames, kPartShapeNames.size()) + ")");
  part.shape = static_cast<PartShape>(s);

  auto size = j.find("size");
  if (size == j.end()) where.Fail("missing \"size\"");
  part.size = Vector(*size, "size", where);
  // Tested after narrowing to float: 1e-50 is above 0 as a double but becomes 0 here and is
  // refused.
  if (!(part.size.x > 0 && part.size.y > 0 && part.size.z > 0))
    where.Fail("\"size\" must be above 0 on every axis");
  if (auto it = j.find("offset"); it != j.end()) part.offset = Vector(*it, "offset", where);
  if (auto it = j.find("rotation"); it != j.end()) part.rotation = Vector(*it, "rotation", where);

  if (auto it = j.find("color"); it != j.end()) {
    if (!it->is_string()) where.Fail("\"color\" must be a text");
    const std::string text = it->get<std::string>();
    // The first character decides: # makes a custom colour, anything else is looked up as a slot
    // name. An empty text goes the second way and fails there.
    if (!text.empty() && text[0] == '#') {
      part.slot = ColorSlot::Custom;
      part.color = HexColor(*it, "color", where);
    } else {
      // "custom" is written as a colour, not by name.
      const int slot = EnumIndex(kColorSlotNames, text, kColorSlotNames.size() - 1);
      if (slot < 0)
        where.Fail("unknown color " + Quoted(text) + " (" +
                   Names(kColorSlotNames, kColorSlotNames.size() - 1) + " or \"#RRGGBB\")");
      part.slot = static_cast<ColorSlot>(slot);
    }
  }
  // The key alone makes a part glow, whatever its colour. ModelMeshBuilder::Build then puts it in
  // the glow mesh and does not use its slot.
  if (auto it = j.find("emission"); it != j.end()) {
    part.emissive = true;
    part.emission = HexColor(*it, "emission", where);
  }
  if (auto it = j.find("emissionIntensity"); it != j.end()) {
    part.emissionIntensity = Number(*it, "emissionIntensity", where);
    if (part.emissionIntensity < 0) where.Fail("\"emissionIntensity\" must not be negative");
    if (!part.emissive) where.Fail("\"emissionIntensity\" needs an \"emission\" colour");
  }
  if (auto it = j.find("segments"); it != j.end()) {
    // Compared before narrowing, so that 2^32 + 8 is not taken for 8.
    const double segments = it->is_number_integer() ? it->get<double>() : 0.0;
    // Anything but a JSON integer became 0.0 above and fails here too, so 8 passes while 8.0 is
    // refused.
    if (segments < 3 || segments > 64) where.Fail("\"segments\" must be a whole number from 3 to 64");
    part.segments = static_cast<int>(segments);
  }
  // 0 is allowed and gives plain edges. A negative value is refused because
  // ModelMeshBuilder::RoundedBox takes it as a request to choose the bevel itself.
  if (auto it = j.find("bevel"); it != j.end()) {
    part.bevel = Number(*it, "bevel", where);
    if (part.shape != PartShape::RoundedBox) where.Fail("\"bevel\" is only for roundedBox");
    if (part.bevel < 0) where.Fail("\"bevel\" must not be negative");
  }
  return part;
}

}  // namespace

// Of two anchors with the same name the first in the list wins. The pointer leads into anchors, so
// it holds only while that vector is unchanged; no match gives null.
const ModelAnchor* ModelDefinition::FindAnchor(std::string_view anchorName) const {
  for (const ModelAnchor& a : anchors)
    if (a.name == anchorName) return &a;
  return nullptr;
}

ModelDefinition ModelLoader::Parse(std::string_view text, const std::string& name, const std::string& file) {
  const Where where(file);
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {  // also a number beyond a double's range
    where.Fail(std::string("not valid JSON: ") + e.what());
  }
  if (!root.is_object()) where.Fail("must hold a JSON object");
  RejectUnknownKeys(root, {"defaultColor", "parts", "anchors", "lights"}, where);

  ModelDefinition def;
  def.name = name;
  def.file = file;
  if (auto it = root.find("defaultColor"); it != root.end())
    def.defaultColor = HexColor(*it, "defaultColor", where);

  auto parts = root.find("parts");
  if (parts == root.end()) where.Fail("missing \"parts\"");
  if (!parts->is_array() || parts->empty()) where.Fail("\"parts\" must be a list of at least one part");
  for (std::size_t i = 0; i < parts->size(); ++i)
    def.parts.push_back(ReadPart((*parts)[i], where.Part(i, (*parts)[i])));

  if (auto anchors = root.find("anchors"); anchors != root.end()) {
    if (!anchors->is_array()) where.Fail("\"anchors\" must be a list");
    for (std::size_t i = 0; i < anchors->size(); ++i) {
      const Json& a = (*anchors)[i];
      const Where at = where.Entry("anchor", i);
      if (!a.is_object()) at.Fail("must be an object");
      RejectUnknownKeys(a, {"name", "position", "rotation"}, at);
      ModelAnchor anchor;
      auto n = a.find("name");
      // The order matters: n is dereferenced only once it is known to exist, and get runs only on
      // a text.
      if (n == a.end() || !n->is_string() || n->get<std::string>().empty()) at.Fail("needs a \"name\" text");
      anchor.name = n->get<std::string>();
      if (auto p = a.find("position"); p != a.end()) anchor.position = Vector(*p, "position", at);
      if (auto r = a.find("rotation"); r != a.end()) anchor.rotation = Vector(*r, "rotation", at);
      def.anchors.push_back(std::move(anchor));
    }
  }
  if (auto lights = root.find("lights"); lights != root.end()) {
    if (!lights->is_array()) where.Fail("\"lights\" must be a list");
    for (std::size_t i = 0; i < lights->size(); ++i) {
      const Json& l = (*lights)[i];
      const Where at = where.Entry("light", i);
      if (!l.is_object()) at.Fail("must be an object");
      RejectUnknownKeys(l, {"position", "color", "range", "intensity"}, at);
      ModelLight light;
      if (auto p = l.find("position"); p != l.end()) light.position = Vector(*p, "position", at);
      if (auto c = l.find("color"); c != l.end()) light.color = HexColor(*c, "color", at);
      if (auto r = l.find("range"); r != l.end()) light.range = Number(*r, "range", at);
      if (auto k = l.find("intensity"); k != l.end()) light.intensity = Number(*k, "intensity", at);
      // Tested on the finished light, so the rule covers ModelLight's defaults as well as values
      // from the file.
      if (light.range <= 0) at.Fail("\"range\" must be above 0");
      if (light.intensity < 0) at.Fail("\"intensity\" must not be negative");
      def.lights.push_back(light);
    }
  }
  return def;
}

// The model takes the file's name without folder and extension: data/models/table.json gives
// table, while messages show the whole path.
ModelDefinition ModelLoader::Load(const std::filesystem::path& path) {
  const std::optional<std::string> text = Files::ReadAllText(path);
  if (!text) throw ModelError(path.string() + ": cannot read the file");
  return Parse(*text, path.stem().string(), path.string());
}

// Starts from ModelPalette's defaults and overwrites the slots that are named, so {} is valid and
// changes nothing. The look-up of slot names takes the place of RejectUnknownKeys here.
ModelPalette ModelLoader::ParsePalette(std::string_view text, const std::string& file) {
  const Where where(file);
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {  // also a number beyond a double's range
    where.Fail(std::string("not valid JSON: ") + e.what());
  }
  if (!root.is_object()) where.Fail("must hold a JSON object");
  ModelPalette palette;
  for (auto it = root.begin(); it != root.end(); ++it) {
    // Only the material slots can be set: chosen and custom colours come from props and parts.
    const int slot = EnumIndex(kColorSlotNames, it.key(), static_cast<std::size_t>(ColorSlot::Chosen));
    if (slot < 0)
      where.Fail("unknown slot " + Quoted(it.key()) + " (" +
                 Names(kColorSlotNames, static_cast<std::size_t>(ColorSlot::Chosen)) + ")");
    palette.colors[static_cast<std::size_t>(slot)] = HexColor(it.value(), it.key(), where);
  }
  return palette;
}

}  // namespace engine
