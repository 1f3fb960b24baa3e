#pragma once

#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/ui/Sprite.h"

namespace engine {

class FontLibrary;
class GlyphCache;
class UiAtlas;

// A sprite file that is missing or malformed; the message names the file and the entry.
class SpriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every sprite name the game uses, mapped to its picture by a data file (data/sprites.json):
//
//   { "index": ["Coin", "GrayPerson", ...],          <sprite index=N> names, in order
//     "sprites": {
//       "Coin":            {"emoji": "🪙"},            a colour emoji (one code point)
//       "pause":           {"icon": "pause"},          a Fork Awesome glyph by its name
//       "PanelBackground": {"ui": "ui/panel"},         one of the drawn interface pieces
//       "Logo":            {"image": "art/logo.png", "border": [8, 8, 8, 8]} } }   a picture file
//
// so a drawn sprite can replace a glyph without touching code. The file is checked when read: every
// emoji and icon must exist in its font and every image must be a readable picture that fits an
// atlas page, or the load fails naming the entry. Pictures are rasterised or decoded on first use.
class SpriteTable {
 public:
  static constexpr int kIconPixels = 72;  // emoji and icon sprites drawn by images

  SpriteTable(UiAtlas& atlas, GlyphCache& glyphs, const FontLibrary& fonts);
  SpriteTable(const SpriteTable&) = delete;
  SpriteTable& operator=(const SpriteTable&) = delete;

  // Throws SpriteError naming the file (and the entry) when it is missing or malformed; nothing of a
  // failed file is kept. Later files add to and override earlier entries.
  void LoadFile(const std::filesystem::path& path);
  void LoadJson(std::string_view text, std::string_view fileName, const std::filesystem::path& folder = {});

  // A sprite drawn in code (the interface pieces); replaces one of the same name.
  const Sprite& Add(Sprite sprite);

  // nullptr for a name nobody defined.
  const Sprite* Find(std::string_view name);
  // The sprite of `<sprite index=N>`; nullptr outside the index.
  const Sprite* FindByIndex(int index);
  bool Contains(std::string_view name) const { return entries_.find(name) != entries_.end(); }
  // A visible box drawn where a sprite or glyph is missing.
  const Sprite& missing() const { return *missing_; }
  // Logs a warning the first time a text asks for a sprite nobody defined.
  void ReportMissing(std::string_view what);
  std::vector<std::string> names() const;
  const std::vector<std::string>& index() const { return index_; }

 private:
  enum class Kind { Drawn, Emoji, Icon, Image, Alias };
  struct Entry {
    Kind kind = Kind::Drawn;
    char32_t codepoint = 0;
    std::uint32_t glyph = 0;
    std::string target;              // alias: the drawn piece it shows
    std::filesystem::path file;      // image: the picture, decoded when first drawn
    glm::vec4 border{0, 0, 0, 0};    // image: its 9-slice border
    const Sprite* sprite = nullptr;  // once made
  };
  const Sprite* Resolve(const std::string& name, Entry& entry);

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using EntryMap = std::unordered_map<std::string, Entry, NameHash, std::equal_to<>>;

  UiAtlas& atlas_;
  GlyphCache& glyphs_;
  const FontLibrary& fonts_;
  std::deque<Sprite> sprites_;
  EntryMap entries_;
  std::vector<std::string> index_;
  std::unordered_set<std::string> reported_;
  const Sprite* missing_ = nullptr;
};

}  // namespace engine
