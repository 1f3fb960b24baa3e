#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTypes.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/Utf8.h"

namespace engine {

class GlyphCache;
class SpriteTable;
struct Sprite;

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// Everything that decides where a text's glyphs go. Colour is not here: recolouring never lays out.
struct TextSettings {
  const Font* font = nullptr;
  float fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1.0f;
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;
  Vec2 extents{0, 0};  // the box, in canvas units

  bool operator==(const TextSettings&) const = default;
};

// Lays out one text in a box: rich tags, fallback fonts, kerning, Unicode line breaking, alignment,
// overflow, best fit. Best fit keeps words whole: it picks the largest size at which no word has to be
// split between letters, and only when even the smallest size cannot hold a word does it split it.
// Positions are in canvas units from the box's top-left corner (x right, y up, so
// lines go down into negative y). Measurement uses unhinted font metrics, so the same text measures
// the same at every resolution and a test can tell whether it fits its box. Reuses its buffers: laying
// out again allocates nothing once they have grown.
//
// Rich tags: <b> <i> <u> <s>, <color=#RGB|#RRGGBB|#RRGGBBAA|name>, <size=N|N%|+N|-N>, <sprite index=N>,
// <sprite name=X> (optional tint=1), <br>, <noparse>; each with its closing tag. Anything else that
// looks like a tag (<color={0}>, a lone '<') stays as text.
class TextLayout {
 public:
  struct Element {
    char32_t codepoint = 0;         // U+FFFC for a sprite
    std::uint32_t sourceStart = 0;  // byte range in the source text
    std::uint32_t sourceEnd = 0;
    float sizeAbs = -1;  // a <size=N> in force, else -1
    float sizeRel = 1;   // a <size=N%> in force
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hasColor = false;
    bool tintSprite = false;
    Color32 color{255, 255, 255, 255};
    const Sprite* sprite = nullptr;
    // From shaping:
    Font::Glyph glyph;
    float advanceEm = 0;   // including kerning with the next element
    bool missing = false;  // drawn as a box
    bool space = false;
    bool breakBefore = false;  // a line may start here
    bool clusterStart = true;  // not a combining mark
    // From layout:
    float x = 0;
    float size = 0;
    int line = -1;  // -1: not shown (truncated)
  };
  struct Line {
    std::uint32_t first = 0;  // elements [first, first + count)
    std::uint32_t count = 0;
    float top = 0;
    float baseline = 0;
    float height = 0;
    float width = 0;  // without trailing spaces
    float x = 0;      // alignment offset
    float size = 0;   // largest size on the line
    std::uint32_t sourceStart = 0;
    std::uint32_t sourceEnd = 0;
  };

  TextLayout() = default;

  // Lays out `text`; `sprites` resolves sprite tags (none: they show as boxes).
  void Layout(std::string_view text, const TextSettings& settings, TextBoundaries& boundaries,
              SpriteTable* sprites);

  // Widest line and total height of all lines, in canvas units.
  Vec2 size() const { return size_; }
  // Every line fits the box's width and no word was split between letters to make it so (a word or
  // character wider than the box does not fit).
  bool fitsWidth() const { return fitsWidth_ && !splitsWord_; }
  // A word wider than the box was broken between two letters.
  bool splitsWord() const { return splitsWord_; }
  // All lines fit the box's height.
  bool fitsHeight() const { return fitsHeight_; }
  bool fits() const { return fitsWidth() && fitsHeight_; }
  // The size used (best fit may pick a smaller one than asked).
  float fontSize() const { return usedSize_; }
  std::size_t lineCount() const { return lines_.size(); }
  // Lines dropped by vertical truncation are not counted.
  std::size_t visibleLineCount() const { return visibleLines_; }
  const std::vector<Line>& lines() const { return lines_; }
  const std::vector<Element>& elements() const { return elements_; }
  // The text of line i without its line break (source bytes, tags included).
  std::string_view LineSource(std::string_view text, std::size_t line) const;
  // How many times Layout ran; for tests and benchmarks of "nothing changed, nothing laid out".
  std::uint64_t layoutCount() const { return layoutCount_; }

  // Caret place (x, baseline, line height) for a source byte offset, in layout coordinates.
  struct Caret {
    float x = 0;
    float top = 0;
    float height = 0;
    int line = 0;
  };
  Caret CaretAt(std::size_t sourceOffset) const;
  // Source byte offset of the character boundary nearest to a point (layout coordinates).
  std::size_t OffsetAt(Vec2 point) const;

  // Triangles of the laid-out glyphs, placed in `box` (its top-left is the layout origin), added to
  // `out`. pixelsPerUnit picks the raster size of glyphs (the canvas scale).
  void BuildMesh(GlyphCache& glyphs, const Image2D* white, Vec2 whiteUv, float pixelsPerUnit, const Rect& box,
                 Color32 color, UiMesh& out) const;

 private:
  void Parse(std::string_view text, bool rich, SpriteTable* sprites);
  void Shape(const TextSettings& settings, TextBoundaries& boundaries);
  void Break(const TextSettings& settings, float baseSize);
  float SizeOf(const Element& e, float base) const { return e.sizeAbs >= 0 ? e.sizeAbs : base * e.sizeRel; }
  float Advance(const Element& e) const { return e.advanceEm * e.size; }

  std::vector<Element> elements_;
  std::vector<Line> lines_;
  std::vector<TextBoundaries::LineBreak> breaks_;
  std::string plain_;
  std::vector<std::uint32_t> plainToElement_;
  struct Style {
    float sizeAbs;
    float sizeRel;
    Color32 color;
    bool hasColor;
  };
  std::vector<Style> colorStack_;
  std::vector<Style> sizeStack_;
  const Font* font_ = nullptr;
  Vec2 size_{0, 0};
  float usedSize_ = 0;
  std::size_t visibleLines_ = 0;
  bool fitsWidth_ = true;
  bool fitsHeight_ = true;
  bool splitsWord_ = false;
  std::uint64_t layoutCount_ = 0;
};

}  // namespace engine
