#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/SpriteTable.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiTypes.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/GlyphCache.h"
#include "engine/ui/text/Utf8.h"

namespace engine {

class Canvas;
class EventSystem;

// What every canvas of one game shares: fonts, the glyph and interface atlas, the sprite table, text
// rules, the list of live canvases for the event system, and the platform's clipboard and text-input
// hooks. The application makes one and hands it to the canvases and the event system it builds; it
// must outlive them. Main thread only.
class UiContext {
 public:
  struct Options {
    std::filesystem::path fontList;    // required
    std::filesystem::path spriteFile;  // empty: only the drawn interface pieces
    int atlasPageSize = 2048;
  };

  // Reads dataFolder/"fonts.json" and dataFolder/"sprites.json". Throws FontError or SpriteError
  // naming the file and the entry when either is missing or malformed.
  explicit UiContext(const std::filesystem::path& dataFolder);
  explicit UiContext(const Options& options);
  ~UiContext();
  UiContext(const UiContext&) = delete;
  UiContext& operator=(const UiContext&) = delete;

  FontLibrary& fonts() { return *fonts_; }
  // What labels without a font of their own use: the font list's default until set_defaultFont.
  const Font& defaultFont() const { return *default_; }
  // Makes the named chain the default (a game picks the chain of its language). False, and nothing
  // changes, for a name the font list lacks. Labels are drawn again with it at their canvas's next refresh.
  bool set_defaultFont(std::string_view name);
  // Counts the changes of the default font.
  std::uint64_t fontGeneration() const { return fontGeneration_; }
  // A font by name, or the default one when there is none of that name.
  const Font& font(std::string_view name) const;
  UiAtlas& atlas() { return atlas_; }
  GlyphCache& glyphs() { return glyphs_; }
  SpriteTable& sprites() { return *sprites_; }
  // nullptr for an unknown name.
  const Sprite* sprite(std::string_view name) { return sprites_->Find(name); }
  TextBoundaries& boundaries() { return boundaries_; }

  // Canvases add themselves while enabled; the event system casts into them.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  // The enabled event system, if any (the scene holds one).
  EventSystem* eventSystem() const { return eventSystem_; }
  void set_eventSystem(EventSystem* system) { eventSystem_ = system; }

  // The system clipboard; by default a text kept here. The window backend may replace both.
  std::function<std::string()> getClipboard;
  std::function<void(std::string_view)> setClipboard;
  // Called when an input field starts and stops taking typed text, with its screen rectangle (for
  // the input method's candidate window). The window backend starts and stops text input.
  std::function<void(const Rect& screenRect)> startTextInput;
  std::function<void()> stopTextInput;
  // True while something drawn over every canvas (the developer overlay) holds the pointer: the
  // interface then sees nothing under it, and IsPointerOverGameObject says true so that the game
  // leaves it alone as well.
  std::function<bool()> pointerTaken;

 private:
  std::unique_ptr<FontLibrary> fonts_;
  const Font* default_ = nullptr;
  std::uint64_t fontGeneration_ = 0;
  UiAtlas atlas_;
  GlyphCache glyphs_{atlas_};
  std::unique_ptr<SpriteTable> sprites_;
  TextBoundaries boundaries_;
  std::vector<Canvas*> canvases_;
  EventSystem* eventSystem_ = nullptr;
  std::string clipboard_;
};

}  // namespace engine
