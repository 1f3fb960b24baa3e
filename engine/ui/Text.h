#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/text/TextLayout.h"

namespace engine {

class UiContext;

// A label: text in its rectangle with rich tags (see TextLayout), a font chain with fallbacks, size,
// style, alignment, wrapping or overflow, best fit and line spacing. It lays out only when its text,
// its settings or its rectangle's size changed, so a label set to the same text every frame costs a
// comparison. Its preferred sizes (for layout groups and fitters) are the unwrapped width and the
// height at the current width. Without a font it uses the canvas's default chain.
class Text final : public Graphic, public ILayoutElement {
 public:
  Text();

  const std::string& text() const { return text_; }
  void set_text(std::string_view text);

  const Font* font() const { return font_; }
  void set_font(const Font* font);
  int fontSize() const { return fontSize_; }
  void set_fontSize(int size);
  FontStyle fontStyle() const { return fontStyle_; }
  void set_fontStyle(FontStyle style);
  TextAnchor alignment() const { return alignment_; }
  void set_alignment(TextAnchor a);
  bool supportRichText() const { return richText_; }
  void set_supportRichText(bool on);
  HorizontalWrapMode horizontalOverflow() const { return hwrap_; }
  void set_horizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode verticalOverflow() const { return vwrap_; }
  void set_verticalOverflow(VerticalWrapMode m);
  float lineSpacing() const { return lineSpacing_; }
  void set_lineSpacing(float s);
  bool resizeTextForBestFit() const { return bestFit_; }
  void set_resizeTextForBestFit(bool on);
  int resizeTextMinSize() const { return minSize_; }
  void set_resizeTextMinSize(int s);
  int resizeTextMaxSize() const { return maxSize_; }
  void set_resizeTextMaxSize(int s);
  // Space kept free inside the rectangle: left, top, right, bottom.
  Vec4 margin() const { return margin_; }
  void set_margin(Vec4 m);

  // The layout for the current rectangle (laid out now if needed); nullptr outside a canvas.
  const TextLayout* layout();
  // Whether the text fits its rectangle (no word wider than it, no line below it).
  bool fits();
  // The size in use (best fit may shrink it).
  float resolvedFontSize();
  // The box the text is laid out in, in local coordinates (the rectangle less the margin).
  Rect textRect() const;

  float minWidth() const override { return 0; }
  float minHeight() const override { return 0; }
  float preferredWidth() const override;
  float preferredHeight() const override;
  float flexibleWidth() const override { return -1; }
  float flexibleHeight() const override { return -1; }
  // The height the text needs when wrapped at `width` (including the margin).
  float GetPreferredHeight(float width) const;

  // Shifts the drawn text (input fields scroll long lines with it).
  Vec2 contentOffset() const { return contentOffset_; }
  void set_contentOffset(Vec2 offset);

  // Layouts run since creation (all of this label's layouts, measuring ones included).
  std::uint64_t layoutCount() const;

 protected:
  void OnPopulateMesh(UiMesh& mesh, Canvas& canvas) override;
  bool DependsOnScale() const override { return true; }

 private:
  struct Cached {
    TextLayout layout;
    TextSettings settings;
    std::uint64_t textVersion = 0;
    bool valid = false;
  };
  UiContext* Context() const;
  TextSettings Settings(Vec2 extents, const Font& font) const;
  const TextLayout* Ensure(Cached& cache, const TextSettings& settings) const;
  void Changed();

  std::string text_;
  std::uint64_t textVersion_ = 1;
  const Font* font_ = nullptr;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool richText_ = true;
  HorizontalWrapMode hwrap_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode vwrap_ = VerticalWrapMode::Truncate;
  float lineSpacing_ = 1;
  bool bestFit_ = false;
  int minSize_ = 10;
  int maxSize_ = 40;
  Vec4 margin_{0, 0, 0, 0};
  Vec2 contentOffset_{0, 0};

  mutable UiContext* context_ = nullptr;  // of the first canvas it was under
  mutable Cached main_;
  mutable Cached preferredWidth_;
  mutable Cached preferredHeight_;
};

}  // namespace engine
