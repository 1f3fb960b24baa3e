/*
 * Keeps named entries and turns them into sprites backed by atlas pictures. LoadJson checks a
 * whole file into a local map and merges it only at the end; Find then calls Resolve, which makes
 * the sprite on first request and stores its pointer in the entry. Finished sprites live in
 * sprites_, a deque that only grows at its end, so pointers handed out stay valid for the life of
 * the table. Drawn pieces must be added before a file that aliases them is loaded.
 */
#include "engine/ui/SpriteTable.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/GlyphCache.h"
#include "engine/ui/text/Utf8.h"

namespace engine {

namespace {

using json = nlohmann::json;

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

}  // namespace

// The placeholder is made before anything else because Resolve falls back on missing_. If the
// atlas has no room, the box still exists with its name and size but no texture, so missing() can
// always return a reference.
SpriteTable::SpriteTable(UiAtlas& atlas, GlyphCache& glyphs, const FontLibrary& fonts)
    : atlas_(atlas), glyphs_(glyphs), fonts_(fonts) {
  // A hollow box, tinted like text, for whatever cannot be found.
  constexpr int w = 12, h = 16;
  std::vector<std::uint8_t> px(w * h * 4, 255);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The outline is two pixels thick. Colour stays white everywhere and only alpha varies:
      // pixel (3, 2) is inside, so byte (2 * 12 + 3) * 4 + 3 = 111 becomes 0.
      const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      px[(y * w + x) * 4 + 3] = edge ? 255 : 0;
    }
  }
  Sprite box;
  box.name = "ui/missing";
  if (auto r = atlas_.Allocate(w, h)) {
    atlas_.WriteTopDown(*r, px.data());
    box.texture = r->image;
    box.uv = r->uv();
  }
  box.size = Vec2(w, h);
  missing_ = &Add(std::move(box));
}

const Sprite& SpriteTable::Add(Sprite sprite) {
  // Copied before the move below empties the sprite's own string.
  const std::string name = sprite.name;
  const Sprite& s = sprites_.emplace_back(std::move(sprite));
  Entry e;
  e.kind = Kind::Drawn;
  e.sprite = &s;
  // Replaces the entry only. A previous sprite of this name stays in sprites_, so pointers to it
  // keep working.
  entries_[name] = e;
  return s;
}

void SpriteTable::LoadFile(const std::filesystem::path& path) {
  auto text = Files::ReadAllText(path);
  if (!text) throw SpriteError(path.string() + ": the sprite file is missing or cannot be read");
  // Passing the file's own folder makes relative image paths count from there and not from the
  // working directory.
  LoadJson(*text, path.string(), path.parent_path());
}

void SpriteTable::LoadJson(std::string_view text, std::string_view fileName,
                           const std::filesystem::path& folder) {
  const std::string file(fileName);
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    throw SpriteError(file + ": not valid JSON: " + e.what());
  }
  if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object())
    throw SpriteError(file + ": needs an object \"sprites\" of sprite names");

  // Collected apart from entries_, so that an exception anywhere below leaves the table as it was.
  EntryMap loaded;
  for (auto& [name, spec] : doc["sprites"].items()) {
    const std::string where = file + ": sprite " + Quoted(name);
    if (!spec.is_object()) throw SpriteError(where + ": must be an object such as {\"emoji\": \"...\"}");
    int kinds = 0;
    for (const char* k : {"emoji", "icon", "ui", "image"})
      kinds += spec.contains(k) ? 1 : 0;
    // Counting rejects both an entry without a source and one with two, which the chain of
    // branches below would otherwise settle silently by order.
    if (kinds != 1)
      throw SpriteError(where + ": needs exactly one of \"emoji\", \"icon\", \"ui\" or \"image\"");
    Entry e;
    if (spec.contains("emoji")) {
      if (!spec["emoji"].is_string()) throw SpriteError(where + ": \"emoji\" must be text");
      const std::string s = spec["emoji"].get<std::string>();
      std::vector<char32_t> cps;
      // Decode advances i itself, so the loop has no step of its own.
      for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = utf8::Decode(s, i);
        // U+FE0F only asks for emoji presentation and has no picture. Dropping it lets a heart
        // written as U+2764 U+FE0F pass as one character, while a flag made of two regional
        // indicators is refused below.
        if (cp != 0xFE0F) cps.push_back(cp);
      }
      if (cps.size() != 1) throw SpriteError(where + ": \"emoji\" must be one emoji character");
      const FontFace* face = fonts_.emojiFace();
      if (!face) throw SpriteError(where + ": no emoji font is installed (fonts-noto-color-emoji)");
      e.kind = Kind::Emoji;
      e.codepoint = cps.front();
      e.glyph = face->GlyphIndex(e.codepoint);
      // Glyph 0 is the font's own "not found" glyph, so it is treated as an error.
      if (e.glyph == 0) throw SpriteError(where + ": the emoji font has no glyph for " + Quoted(s));
    } else if (spec.contains("icon")) {
      if (!spec["icon"].is_string()) throw SpriteError(where + ": \"icon\" must be a glyph name");
      const std::string glyphName = spec["icon"].get<std::string>();
      const FontFace* face = fonts_.iconFace();
      if (!face) throw SpriteError(where + ": no icon font is installed (fonts-fork-awesome)");
      e.kind = Kind::Icon;
      e.glyph = face->GlyphIndexByName(glyphName);
      if (e.glyph == 0) throw SpriteError(where + ": the icon font has no glyph named " + Quoted(glyphName));
    } else if (spec.contains("ui")) {
      if (!spec["ui"].is_string()) throw SpriteError(where + ": \"ui\" must name a drawn piece");
      e.kind = Kind::Alias;
      e.target = spec["ui"].get<std::string>();
      auto it = entries_.find(e.target);
      // Only pieces already in the table count, not names from the file being read. Requiring a
      // drawn piece also rules out aliases of aliases, and with them cycles.
      if (it == entries_.end() || it->second.kind != Kind::Drawn)
        throw SpriteError(where + ": there is no drawn interface piece " + Quoted(e.target));
    } else {
      if (!spec["image"].is_string()) throw SpriteError(where + ": \"image\" must be a file name");
      const std::filesystem::path p = folder / spec["image"].get<std::string>();
      // Only the header is read here: a picture is decoded the first time it is drawn, so that a
      // table of many icons costs little to load.
      int w = 0, h = 0, n = 0;
      if (!stbi_info(p.string().c_str(), &w, &h, &n))
        throw SpriteError(where + ": cannot read the picture " + p.string());
      if (w > atlas_.pageSize() || h > atlas_.pageSize())
        throw SpriteError(where + ": the picture " + p.string() + " is larger than an atlas page");
      e.file = p;
      if (spec.contains("border")) {
        const json& b = spec["border"];
        // The upper limit is tested as a double because converting a larger number to float would
        // be out of range.
        if (!b.is_array() || b.size() != 4 || !std::all_of(b.begin(), b.end(), [](const json& v) {
              return v.is_number() && v.get<double>() >= 0 &&
                     v.get<double>() <= std::numeric_limits<float>::max();
            }))
          throw SpriteError(where + ": \"border\" must be four sizes [left, bottom, right, top]");
        e.border = glm::vec4(b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>());
      }
      e.kind = Kind::Image;
    }
    loaded[name] = e;
  }

  std::vector<std::string> index;
  if (doc.contains("index")) {
    if (!doc["index"].is_array()) throw SpriteError(file + ": \"index\" must list sprite names");
    for (std::size_t i = 0; i < doc["index"].size(); ++i) {
      const json& v = doc["index"][i];
      if (!v.is_string()) throw SpriteError(file + ": index entry " + std::to_string(i) + " is not a name");
      const std::string n = v.get<std::string>();
      // A name may come from this file or from anything loaded or added earlier.
      if (!loaded.count(n) && !entries_.count(n))
        throw SpriteError(file + ": index entry " + std::to_string(i) + " names the unknown sprite " +
                          Quoted(n));
      index.push_back(n);
    }
  }

  // Overwrites whole entries, including any stored sprite pointer, so the next Find builds the
  // sprite from the new definition.
  for (auto& [name, e] : loaded)
    entries_[name] = e;
  // A file with an index replaces the previous list, even with an empty one; a file without it
  // leaves the list alone.
  if (doc.contains("index")) index_ = std::move(index);
}

// Returns the stored sprite if there is one, otherwise builds it from the entry's kind. It never
// returns null: whatever cannot be made yields the missing box.
const Sprite* SpriteTable::Resolve(const std::string& name, Entry& e) {
  if (e.sprite) return e.sprite;
  Sprite s;
  s.name = name;
  switch (e.kind) {
    case Kind::Alias: {
      auto it = entries_.find(e.target);
      // Returned without being stored in the entry, so a later request tries again.
      if (it == entries_.end() || !it->second.sprite) return missing_;
      // The alias gets its own copy under its own name, sharing the piece's texture region.
      s = *it->second.sprite;
      s.name = name;
      break;
    }
    case Kind::Emoji:
    case Kind::Icon: {
      const FontFace* face = e.kind == Kind::Emoji ? fonts_.emojiFace() : fonts_.iconFace();
      if (!face) return missing_;
      // The bitmap has a fixed size for use as an image; the face and glyph number are kept as
      // well, so text can draw the same glyph at another size.
      const GlyphBitmap& g = glyphs_.Get(*face, e.glyph, kIconPixels, false, false);
      s.texture = g.image;
      s.uv = g.uv;
      s.size = Vec2(g.width, g.height);
      s.glyphFace = face;
      s.glyph = e.glyph;
      s.color = g.color;
      break;
    }
    case Kind::Image: {
      int w = 0, h = 0, n = 0;
      // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count
      // and is not used.
      stbi_uc* pixels = stbi_load(e.file.string().c_str(), &w, &h, &n, 4);
      std::optional<AtlasRegion> region;
      if (pixels && w <= atlas_.pageSize() && h <= atlas_.pageSize()) region = atlas_.Allocate(w, h);
      if (region) atlas_.WriteTopDown(*region, pixels);
      // Freed here, before the failure check, so that a full atlas does not leak the pixels.
      if (pixels) stbi_image_free(pixels);
      if (!region) {
        // The file changed or the atlas is full since the table was read: drawn as a box from now on.
        Log::Error("Cannot draw the picture " + e.file.string() + " of the sprite " + Quoted(name));
        // Storing the box keeps the file from being opened, and the error logged, on each later
        // request.
        e.sprite = missing_;
        return missing_;
      }
      s.texture = region->image;
      s.uv = region->uv();
      s.size = Vec2(w, h);
      s.border = e.border;
      break;
    }
    // Add stores the sprite along with the entry, so drawn pieces normally return at the top.
    case Kind::Drawn:
      return missing_;
  }
  e.sprite = &sprites_.emplace_back(std::move(s));
  return e.sprite;
}

const Sprite* SpriteTable::Find(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return nullptr;
  return Resolve(it->first, it->second);
}

const Sprite* SpriteTable::FindByIndex(int index) {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (index < 0 || static_cast<std::size_t>(index) >= index_.size()) return nullptr;
  return Find(index_[static_cast<std::size_t>(index)]);
}

void SpriteTable::ReportMissing(std::string_view what) {
  // insert reports true only for a name not seen before, which limits the warning to once for each
  // name.
  if (reported_.insert(std::string(what)).second)
    Log::Warning("No sprite " + std::string(what) + ": drawn as a box");
}

std::vector<std::string> SpriteTable::names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (auto& [n, e] : entries_)
    out.push_back(n);
  // The map has no order of its own; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
