/*
 * Reads a font list in JSON into faces, families and fallback chains, and answers character
 * lookups and metrics through FreeType. The FontLibrary constructor checks the list, registers a
 * face for the first existing file of each style, and then builds the chains from copies of the
 * families. A face opens its file at the first query that needs it, so const queries write mutable
 * members without locking. Font::Resolve walks a chain and remembers its answers, misses included.
 * Faces and fonts live in deques, which keeps the pointers handed out valid while more are
 * appended.
 */
#include "engine/ui/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace engine {

FontFace::FontFace(FT_LibraryRec_* library, std::uint16_t id, std::string family, const std::string& path,
                   int faceIndex, bool bold, bool italic)
    : library_(library),
      id_(id),
      family_(std::move(family)),
      path_(path),
      faceIndex_(faceIndex),
      bold_(bold),
      italic_(italic) {}

void FontFace::OpenFile() const {
  // Set before the attempt, since Open tests only this flag: a file that fails is not tried or
  // logged again, and face_ stays null.
  opened_ = true;
  if (FT_New_Face(library_, path_.c_str(), faceIndex_, &face_) != 0 || !face_) {
    face_ = nullptr;
    Log::Error("font family \"" + family_ + "\": cannot open the font file " + path_ +
               "; its characters fall back or show as boxes");
    return;
  }
  // SetLineMetrics may have run before the file was opened. The early returns below keep its
  // values, but come after the colour, strike, unit and kerning fields, which are needed either
  // way.
  const bool ownBox = ownLineBox_;
  // Only a font made purely of bitmaps takes this branch, with its first strike; a scalable font
  // with colour is handled as outlines and color_ stays false.
  if (FT_HAS_COLOR(face_) && !FT_IS_SCALABLE(face_) && face_->num_fixed_sizes > 0) {
    color_ = true;
    FT_Select_Size(face_, 0);
    const FT_Size_Metrics& m = face_->size->metrics;
    strikePixels_ = static_cast<int>(m.y_ppem);
    if (ownBox) return;
    const float ppem = static_cast<float>(std::max<int>(1, m.y_ppem));
    // Size metrics are in 1/64 pixel. An ascender of 6400 at 125 pixels per em is 100 pixels, or
    // 0.8 em.
    ascender_ = static_cast<float>(m.ascender) / 64.0f / ppem;
    descender_ = static_cast<float>(m.descender) / 64.0f / ppem;
    lineGap_ = 0;
  } else {
    // The fallback keeps the divisions here and in Advance and Kerning away from zero.
    unitsPerEm_ = static_cast<float>(face_->units_per_EM > 0 ? face_->units_per_EM : 1000);
    kerning_ = FT_HAS_KERNING(face_);
    if (ownBox) return;
    ascender_ = static_cast<float>(face_->ascender) / unitsPerEm_;
    descender_ = static_cast<float>(face_->descender) / unitsPerEm_;
    // FreeType's height is the distance between baselines. With 1000 units per em, an ascender of
    // 800, a descender of -200 and a height of 1150, the gap is 1.15 - 1.0 = 0.15 em; a height
    // below the box gives 0.
    lineGap_ = std::max(0.0f, static_cast<float>(face_->height) / unitsPerEm_ - (ascender_ - descender_));
  }
}

// Once the flag is set, the three line metric getters answer without opening the file. The
// descender must be passed as negative.
void FontFace::SetLineMetrics(float ascender, float descender) {
  ownLineBox_ = true;
  ascender_ = ascender;
  descender_ = descender;
  lineGap_ = 0;
}

FontFace::~FontFace() {
  if (face_) FT_Done_Face(face_);
}

std::uint32_t FontFace::GlyphIndex(char32_t codepoint) const {
  Open();
  // FT_New_Face selects a Unicode charmap when the font has one, so the codepoint is looked up as
  // it stands. Resolve reads 0 as a sign to try the next face.
  return face_ ? FT_Get_Char_Index(face_, static_cast<FT_ULong>(codepoint)) : 0;
}

std::uint32_t FontFace::GlyphIndexByName(std::string_view name) const {
  Open();
  if (!face_ || !FT_HAS_GLYPH_NAMES(face_)) return 0;
  // FreeType wants a terminated string, which a string_view does not promise.
  std::string copy(name);
  return FT_Get_Name_Index(face_, copy.c_str());
}

float FontFace::Advance(std::uint32_t glyph) const {
  // Results are kept per glyph, and so are failures: a glyph that cannot be loaded, or a face
  // without a file, has an advance of 0 from then on.
  if (auto it = advances_.find(glyph); it != advances_.end()) return it->second;
  Open();
  float advance = 0;
  if (!face_) {
  } else if (color_) {
    // A bitmap font has no font units to ask for, so the glyph is loaded at its strike and its
    // advance, in 1/64 pixel, is divided by the strike's size to give ems.
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_COLOR) == 0) {
      advance = static_cast<float>(face_->glyph->advance.x) / 64.0f /
                static_cast<float>(std::max(1, strikePixels_));
    }
  } else {
    FT_Fixed a = 0;
    // Without scaling the answer is in font units and does not depend on the pixel size GlyphCache
    // last set on this shared face: 1024 of 2048 units is 0.5 em.
    if (FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &a) == 0)
      advance = static_cast<float>(a) / unitsPerEm_;
  }
  advances_.emplace(glyph, advance);
  return advance;
}

float FontFace::Kerning(std::uint32_t left, std::uint32_t right) const {
  if (left == 0 || right == 0) return 0;
  Open();
  // Also covers a face whose file did not open: kerning_ is then still false, so the null face_ is
  // not used.
  if (!kerning_) return 0;
  FT_Vector v{0, 0};
  if (FT_Get_Kerning(face_, left, right, FT_KERNING_UNSCALED, &v) != 0) return 0;
  return static_cast<float>(v.x) / unitsPerEm_;
}

// The line metrics are copied here once, so a family's own line box must be set before fonts are
// built from it. Reading them opens the first family's regular file unless it has such a box. An
// empty chain keeps the default metrics.
Font::Font(std::string name, std::vector<Family> chain) : name_(std::move(name)), chain_(std::move(chain)) {
  if (!chain_.empty() && chain_.front().regular) {
    const FontFace& f = *chain_.front().regular;
    ascent_ = f.ascender();
    descent_ = -f.descender();
    lineHeight_ = f.ascender() - f.descender() + f.lineGap();
  }
}

Font::Glyph Font::Resolve(char32_t codepoint, bool bold, bool italic) const {
  // The codepoint fills the low 32 bits and the two style flags sit above it, so the four styles
  // of one character have separate entries.
  const std::uint64_t key =
      static_cast<std::uint64_t>(codepoint) | (bold ? 1ull << 32 : 0) | (italic ? 1ull << 33 : 0);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  Glyph found;
  // The order of families outranks style: an earlier family's regular face, made bold
  // artificially, wins over a real bold face further down the chain.
  for (const Family& fam : chain_) {
    if (!fam.regular) continue;
    const FontFace* styled = bold && italic ? fam.boldItalic
                             : bold         ? fam.bold
                             : italic       ? fam.italic
                                            : nullptr;
    // With no bold italic file, the nearest real style is used and only the rest is made up: with
    // a bold file alone, synthBold is false and synthItalic is true.
    if (bold && italic && !styled) styled = fam.bold ? fam.bold : fam.italic;
    if (styled) {
      if (std::uint32_t gi = styled->GlyphIndex(codepoint)) {
        found = {styled, gi, bold && !styled->bold(), italic && !styled->italic()};
        break;
      }
    }
    // Reached too when the styled face exists but lacks the character, as the regular file may
    // cover more.
    if (std::uint32_t gi = fam.regular->GlyphIndex(codepoint)) {
      // Colour bitmaps are not slanted or thickened.
      const bool outline = !fam.regular->color();
      found = {fam.regular, gi, bold && outline, italic && outline};
      break;
    }
  }
  // A miss is stored as well, with a null face, so an unsupported character walks the chain only
  // once per style.
  cache_.emplace(key, found);
  return found;
}

namespace {

using json = nlohmann::json;

// Accepts one path or a list and keeps the order, which Load uses as preference. The plain errors
// thrown here get the family's name added by the constructor.
std::vector<std::filesystem::path> Paths(const json& v, const std::filesystem::path& base) {
  std::vector<std::filesystem::path> out;
  auto add = [&](const json& s) {
    std::filesystem::path p(s.get<std::string>());
    out.push_back(p.is_absolute() ? p : base / p);
  };
  if (v.is_string()) {
    add(v);
  } else if (v.is_array()) {
    for (const json& s : v) {
      if (!s.is_string()) throw std::runtime_error("a path is not text");
      add(s);
    }
  } else {
    throw std::runtime_error("paths must be text or a list of texts");
  }
  return out;
}

}  // namespace

FontLibrary::FontLibrary(const std::filesystem::path& fontList) {
  const std::string file = fontList.string();
  auto text = Files::ReadAllText(fontList);
  if (!text) throw FontError(file + ": the font list cannot be read");
  json doc;
  try {
    doc = json::parse(*text);
  } catch (const json::exception& e) {
    throw FontError(file + ": not valid JSON: " + e.what());
  }
  if (!doc.is_object() || !doc.contains("families") || !doc["families"].is_object() ||
      !doc.contains("fonts") || !doc["fonts"].is_object())
    throw FontError(file + ": needs the objects \"families\" and \"fonts\"");
  // Must come before the first Load, because each face stores this library pointer by value.
  if (FT_Init_FreeType(&library_.ft) != 0) throw FontError("FreeType cannot start");

  const std::filesystem::path base = fontList.parent_path();
  for (auto& [name, entry] : doc["families"].items()) {
    const std::string where = file + ": family \"" + name + "\"";
    if (!entry.is_object() || !entry.contains("regular"))
      throw FontError(where + ": needs \"regular\" with the path of its file");
    Font::Family fam;
    // One index serves all four styles of the family.
    int index = 0;
    if (auto it = entry.find("faceIndex"); it != entry.end()) {
      // A collection numbers its faces from 0; FreeType takes a negative index for a mere probe.
      if (!it->is_number_integer() || it->get<double>() < 0 || it->get<double>() > 0xFFFF)
        throw FontError(where + ": \"faceIndex\" must be a whole number from 0 to 65535");
      // Narrowed only after the range test on the double; 4294967296 read straight into an int
      // would typically become 0 and pass.
      index = it->get<int>();
    }
    try {
      fam.regular = Load(name, Paths(entry["regular"], base), index, false, false, where);
      // The family stays out of families_, its other styles are not looked for, and chains naming
      // it skip it further down.
      if (!fam.regular) continue;
      if (entry.contains("bold"))
        fam.bold = Load(name, Paths(entry["bold"], base), index, true, false, where);
      if (entry.contains("italic"))
        fam.italic = Load(name, Paths(entry["italic"], base), index, false, true, where);
      if (entry.contains("boldItalic"))
        fam.boldItalic = Load(name, Paths(entry["boldItalic"], base), index, true, true, where);
      if (entry.contains("ascent") || entry.contains("descent")) {
        // Read from the file only for the one of the two not given, so that the face stays closed.
        const float ascent = entry.contains("ascent") ? entry.value("ascent", 0.0f) : fam.regular->ascender();
        const float descent =
            entry.contains("descent") ? entry.value("descent", 0.0f) : -fam.regular->descender();
        if (!(ascent > 0 && ascent < 4 && descent >= 0 && descent < 4))
          throw FontError(where + ": \"ascent\" and \"descent\" must be ems between 0 and 4");
        // The family holds const pointers, so its faces are found again by address in faces_ to be
        // changed. All its styles get the same box, and the descent, given as positive, is negated
        // to FontFace's convention.
        for (FontFace& face : faces_) {
          if (&face == fam.regular || &face == fam.bold || &face == fam.italic || &face == fam.boldItalic)
            face.SetLineMetrics(ascent, -descent);
        }
      }
    } catch (const FontError&) {
      // These already name the family; the next handler adds the name to all other errors.
      throw;
    } catch (const std::exception& e) {
      throw FontError(where + ": " + e.what());
    }
    families_.emplace(name, fam);
  }

  for (auto& [name, chain] : doc["fonts"].items()) {
    if (!chain.is_array()) throw FontError(file + ": font \"" + name + "\" must list family names");
    std::vector<Font::Family> families;
    for (const json& f : chain) {
      if (!f.is_string()) throw FontError(file + ": font \"" + name + "\" must list family names");
      const std::string family = f.get<std::string>();
      if (!doc["families"].contains(family))
        throw FontError(file + ": font \"" + name + "\" names the unknown family \"" + family + "\"");
      // A family that is listed but had no regular file is skipped, while one not listed at all
      // has already been rejected above.
      if (auto it = families_.find(family); it != families_.end()) families.push_back(it->second);
    }
    fonts_.emplace_back(name, std::move(families));
  }
  if (fonts_.empty()) throw FontError(file + ": \"fonts\" is empty");

  if (doc.contains("default") && !doc["default"].is_string())
    throw FontError(file + ": \"default\" must name a font");
  // nlohmann::json keeps object keys sorted, so without a "default" entry the font whose name
  // sorts first is taken, not the one written first.
  const std::string defaultName = doc.value("default", fonts_.front().name());
  default_ = Find(defaultName);
  if (!default_) throw FontError(file + ": the default font \"" + defaultName + "\" is not in \"fonts\"");
  // These faces are optional: a missing key, a value that is not text and an unknown or fileless
  // family all give nullptr without an error.
  auto face = [&](const char* key) -> const FontFace* {
    if (!doc.contains(key) || !doc[key].is_string()) return nullptr;
    auto it = families_.find(doc[key].get<std::string>());
    return it == families_.end() ? nullptr : it->second.regular;
  };
  emoji_ = face("emoji");
  icons_ = face("icons");
}

FontLibrary::~FontLibrary() = default;

FontLibrary::Library::~Library() {
  // Still null when the constructor threw before FreeType was started.
  if (ft) FT_Done_FreeType(ft);
}

const FontFace* FontLibrary::Load(const std::string& family, const std::vector<std::filesystem::path>& paths,
                                  int faceIndex, bool bold, bool italic, const std::string& where) {
  // The first file there is the face's; it is opened when first used.
  for (const auto& p : paths) {
    // Only existence is tested. A file that exists but later fails to open is not replaced by the
    // next path.
    if (!Files::Exists(p)) continue;
    // The id is the face's index in faces_, taken before it is added. GlyphCache gives it 16 bits
    // of its key, so ids must stay unique within that range.
    return &faces_.emplace_back(library_.ft, static_cast<std::uint16_t>(faces_.size()), family, p.string(),
                                faceIndex, bold, italic);
  }
  std::string tried;
  for (const auto& p : paths)
    tried += (tried.empty() ? "" : ", ") + p.string();
  Log::Error(where + ": no font file found (tried " + tried + "); its characters fall back or show as boxes");
  return nullptr;
}

const Font* FontLibrary::Find(std::string_view name) const {
  for (const Font& f : fonts_) {
    if (f.name() == name) return &f;
  }
  return nullptr;
}

}  // namespace engine
