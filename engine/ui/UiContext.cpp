/*
 * Sets up the fonts, atlas and sprites that canvases share, and keeps the default font and the
 * list of canvases. Construction order matters: the sprite table needs the atlas, glyph cache and
 * fonts, and the drawn pieces go into it before the sprite file is read.
 */
#include "engine/ui/UiContext.h"

#include <algorithm>

#include "engine/ui/InterfaceArt.h"

namespace engine {

namespace {

UiContext::Options FromFolder(const std::filesystem::path& folder) {
  UiContext::Options o;
  o.fontList = folder / "fonts.json";
  o.spriteFile = folder / "sprites.json";
  return o;
}

}  // namespace

UiContext::UiContext(const std::filesystem::path& dataFolder) : UiContext(FromFolder(dataFolder)) {}

UiContext::UiContext(const Options& options)
    : fonts_(std::make_unique<FontLibrary>(options.fontList)), atlas_(options.atlasPageSize) {
  default_ = &fonts_->defaultFont();
  sprites_ = std::make_unique<SpriteTable>(atlas_, glyphs_, *fonts_);
  DrawInterfaceArt(atlas_, *sprites_);
  if (!options.spriteFile.empty()) sprites_->LoadFile(options.spriteFile);
  // Both hooks capture this object, which stays valid because a context can't be copied or moved.
  getClipboard = [this] { return clipboard_; };
  setClipboard = [this](std::string_view text) { clipboard_ = text; };
}

UiContext::~UiContext() = default;

const Font& UiContext::font(std::string_view name) const {
  const Font* f = fonts_->Find(name);
  return f ? *f : *default_;
}

bool UiContext::set_defaultFont(std::string_view name) {
  const Font* f = fonts_->Find(name);
  if (!f) return false;
  // Choosing the current default again succeeds without raising the generation, so it doesn't
  // count as a change.
  if (f != default_) {
    default_ = f;
    ++fontGeneration_;
  }
  return true;
}

void UiContext::AddCanvas(Canvas& canvas) {
  // Adding a canvas twice keeps one entry, so a single removal is enough.
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiContext::RemoveCanvas(Canvas& canvas) {
  std::erase(canvases_, &canvas);
}

}  // namespace engine
