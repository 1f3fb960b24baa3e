/*
 * Turns a string, with or without markup tags, into aligned lines, and those into quads, caret
 * places and text offsets. Layout runs Parse, which makes elements_ from bytes and tags, then
 * Shape, which finds glyphs, advances in ems and break places, then Break, which sets sizes and
 * cuts and aligns lines. As advances are in ems, best fit repeats only Break. Elements keep their
 * byte range in the source, which lets CaretAt, OffsetAt and LineSource go between text and
 * places. Line places are measured from the box's upper left corner, y upward.
 */
#include "engine/ui/text/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include <unicode/uchar.h>

#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteTable.h"
#include "engine/ui/text/GlyphCache.h"

namespace engine {

namespace {

// Slack for rounding in summed advances, so that text given a box of exactly its own size still
// fits.
constexpr float kEps = 0.01f;
constexpr float kBoxAdvance = 0.6f;  // ems taken by a character no font has
// Both in ems: a picture in the text is one em tall and starts kSpriteDrop below the baseline.
constexpr float kSpriteHeight = 1.0f;
constexpr float kSpriteDrop = 0.12f;
constexpr float kMaxTagSize = 10000.0f;  // canvas units
constexpr float kMaxTagScale = 100.0f;   // times the text's own size

// The casts matter for bytes above 127: passing a negative char to tolower is undefined.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Strips spaces first and then one pair of matching quotes, so spaces inside the quotes survive. A
// lone quote is kept.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ')
    s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ')
    s.remove_suffix(1);
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    s = s.substr(1, s.size() - 2);
  return s;
}

// Accepts digits and dots only, so signs, exponents and names such as "inf" are refused. Twelve
// characters and the terminator fit buf. Parsing stops at a second dot, so "1.2.3" gives 1.2.
bool ParseNumber(std::string_view s, float& out) {
  if (s.empty() || s.size() > 12) return false;
  char buf[16];
  std::size_t n = 0;
  for (char c : s) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.')) return false;
    buf[n++] = c;
  }
  buf[n] = '\0';
  out = std::strtof(buf, nullptr);
  return std::isfinite(out);
}

// A sprite index: decimal digits, read as an integer (a float would round it and could not hold it).
// An index beyond an int names no sprite.
bool ParseIndex(std::string_view s, int& out) {
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // The result is still true, so the tag counts as well formed and -1 goes to the lookup.
  if (std::from_chars(s.data(), s.data() + s.size(), out).ec != std::errc()) out = -1;
  return true;
}

// The value of `key=` among space-separated attributes, or empty.
std::string_view Attribute(std::string_view attrs, std::string_view key) {
  std::size_t i = 0;
  while (i < attrs.size()) {
    while (i < attrs.size() && attrs[i] == ' ')
      ++i;
    // A key is everything up to the next '=', so a word without a value joins the key after it. In
    // "index=3 tint=1", a search for tint reads index first, skips to the space at 7 and matches
    // on the second round.
    const std::size_t eq = attrs.find('=', i);
    if (eq == std::string_view::npos) return {};
    const std::string_view k = Trim(attrs.substr(i, eq - i));
    std::size_t end = eq + 1;
    if (end < attrs.size() && (attrs[end] == '"' || attrs[end] == '\'')) {
      // A quoted value may contain spaces; without its closing quote it runs to the end.
      const std::size_t close = attrs.find(attrs[end], end + 1);
      end = close == std::string_view::npos ? attrs.size() : close + 1;
    } else {
      end = attrs.find(' ', end);
      if (end == std::string_view::npos) end = attrs.size();
    }
    if (EqualsNoCase(k, key)) return Trim(attrs.substr(eq + 1, end - eq - 1));
    i = end;
  }
  return {};
}

}  // namespace

void TextLayout::Parse(std::string_view text, bool rich, SpriteTable* sprites) {
  elements_.clear();
  // A character takes at least one byte of the text: one block for the elements.
  elements_.reserve(text.size());
  // The stacks are members so that their memory is reused by the next layout.
  colorStack_.clear();
  sizeStack_.clear();
  std::vector<Style>& colorStack = colorStack_;
  std::vector<Style>& sizeStack = sizeStack_;
  Style cur{-1, 1, Color32{255, 255, 255, 255}, false};
  // Counters, not flags, so nested tags work: after two opening b tags and one closing, the text
  // is still bold.
  int bold = 0, italic = 0, underline = 0, strike = 0;
  bool noparse = false;

  // Adds one element in the current style. For a sprite or a br, the source range is the whole
  // tag, so the caret steps over it as over one character.
  auto push = [&](char32_t cp, std::size_t start, std::size_t end, const Sprite* sprite, bool tint) {
    Element e;
    e.codepoint = cp;
    e.sourceStart = static_cast<std::uint32_t>(start);
    e.sourceEnd = static_cast<std::uint32_t>(end);
    e.sizeAbs = cur.sizeAbs;
    e.sizeRel = cur.sizeRel;
    e.bold = bold > 0;
    e.italic = italic > 0;
    e.underline = underline > 0;
    e.strike = strike > 0;
    e.hasColor = cur.hasColor;
    e.color = cur.color;
    e.sprite = sprite;
    e.tintSprite = tint;
    elements_.push_back(e);
  };

  // Returns true when the tag was understood and must not be shown. On false the caller prints it
  // as text, so a refused tag must leave the style as it was.
  auto applyTag = [&](std::string_view tag, std::size_t start, std::size_t end) -> bool {
    if (noparse) {
      if (EqualsNoCase(tag, "/noparse")) {
        noparse = false;
        return true;
      }
      return false;
    }
    // The value keeps its delimiter: "size=20" splits into "size" and "=20". The tests for a
    // leading '=' below tell this form from attributes after a space.
    const std::size_t cut = tag.find_first_of("= ");
    const std::string_view name = tag.substr(0, cut);
    const std::string_view value = cut == std::string_view::npos ? std::string_view{} : tag.substr(cut);
    auto counter = [&](std::string_view n, int& c) {
      if (EqualsNoCase(name, n) && value.empty()) {
        ++c;
        return true;
      }
      if (name.size() == n.size() + 1 && name[0] == '/' && EqualsNoCase(name.substr(1), n) && value.empty()) {
        // A closing tag with nothing open is swallowed without effect.
        if (c > 0) --c;
        return true;
      }
      return false;
    };
    if (counter("b", bold) || counter("i", italic) || counter("u", underline) || counter("s", strike))
      return true;
    if (EqualsNoCase(name, "color") && !value.empty() && value[0] == '=') {
      Color c;
      if (!TryParseHtmlString(Trim(value.substr(1)), c)) return false;
      // The whole style is saved, but closing restores only the colour. A size tag opened inside
      // and still open therefore keeps working after the colour ends; the size stack does the same
      // in reverse.
      colorStack.push_back(cur);
      cur.color = Color32::FromColor(c);
      cur.hasColor = true;
      return true;
    }
    if (EqualsNoCase(name, "/color") && value.empty()) {
      if (!colorStack.empty()) {
        cur.color = colorStack.back().color;
        cur.hasColor = colorStack.back().hasColor;
        colorStack.pop_back();
      }
      return true;
    }
    if (EqualsNoCase(name, "size") && !value.empty() && value[0] == '=') {
      std::string_view v = Trim(value.substr(1));
      const bool percent = !v.empty() && v.back() == '%';
      if (percent) v.remove_suffix(1);
      float n = 0;
      if (!ParseNumber(v, n) || n <= 0) return false;
      sizeStack.push_back(cur);
      if (percent) {
        // A percentage scales the absolute size if one is set, otherwise the factor on the text's
        // own size, so nested tags multiply: 50% inside 50% scales by 0.25.
        if (cur.sizeAbs >= 0)
          cur.sizeAbs *= n / 100.0f;
        else
          cur.sizeRel *= n / 100.0f;
      } else {
        cur.sizeAbs = n;
      }
      // A size past any screen (percentages multiplied past a float's range) is no size: the tag
      // stays text.
      if (cur.sizeAbs > kMaxTagSize || cur.sizeRel > kMaxTagScale) {
        // Restores the style saved just above, so the refused tag changes nothing.
        cur = sizeStack.back();
        sizeStack.pop_back();
        return false;
      }
      return true;
    }
    if (EqualsNoCase(name, "/size") && value.empty()) {
      if (!sizeStack.empty()) {
        cur.sizeAbs = sizeStack.back().sizeAbs;
        cur.sizeRel = sizeStack.back().sizeRel;
        sizeStack.pop_back();
      }
      return true;
    }
    if (EqualsNoCase(name, "sprite")) {
      std::string_view index, spriteName;
      if (!value.empty() && value[0] == '=') {
        const std::size_t sp = value.find(' ');
        index = Trim(value.substr(1, sp == std::string_view::npos ? std::string_view::npos : sp - 1));
      } else {
        index = Attribute(value, "index");
        spriteName = Attribute(value, "name");
      }
      // Works for the short form too: in "=5 tint=1" the leading '=' reads as an attribute with an
      // empty key, which is passed over.
      const std::string_view tint = Attribute(value, "tint");
      const Sprite* sprite = nullptr;
      if (!spriteName.empty()) {
        if (sprites) sprite = sprites->Find(spriteName);
      } else if (!index.empty()) {
        int n = 0;
        if (!ParseIndex(index, n)) return false;
        if (sprites) sprite = sprites->FindByIndex(n);
      } else {
        return false;
      }
      // An unknown sprite is reported and replaced by the table's placeholder. Without a table the
      // element has no sprite and is shaped as an ordinary character.
      if (!sprite && sprites) {
        sprites->ReportMissing(spriteName.empty() ? "index " + std::string(index)
                                                  : "\"" + std::string(spriteName) + "\"");
        sprite = &sprites->missing();
      }
      push(0xFFFC, start, end, sprite, tint == "1" || EqualsNoCase(tint, "true"));
      return true;
    }
    if (EqualsNoCase(name, "br") && value.empty()) {
      push(U'\n', start, end, nullptr, false);
      return true;
    }
    if (EqualsNoCase(name, "noparse") && value.empty()) {
      noparse = true;
      return true;
    }
    if (EqualsNoCase(name, "/noparse") && value.empty()) return true;
    return false;
  };

  std::size_t i = 0;
  while (i < text.size()) {
    if (rich && text[i] == '<') {
      // Looks for the closing '>' within 128 bytes and stops at another '<'. If none is found, or
      // applyTag refuses, the '<' is decoded below as a plain character.
      std::size_t j = i + 1;
      while (j < text.size() && j - i < 128 && text[j] != '>' && text[j] != '<')
        ++j;
      if (j < text.size() && text[j] == '>' && applyTag(text.substr(i + 1, j - i - 1), i, j + 1)) {
        i = j + 1;
        continue;
      }
    }
    const std::size_t start = i;
    const char32_t cp = utf8::Decode(text, i);
    // Dropped so that "\r\n" makes one line break. Source offsets are unaffected, since they count
    // the bytes of the text.
    if (cp == U'\r') continue;
    push(cp, start, i, nullptr, false);
  }
}

void TextLayout::Shape(const TextSettings& s, TextBoundaries& boundaries) {
  const bool baseBold = s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic;
  const bool baseItalic = s.fontStyle == FontStyle::Italic || s.fontStyle == FontStyle::BoldAndItalic;
  plain_.clear();
  plainToElement_.clear();
  plain_.reserve(elements_.size());  // exact for ASCII; wider characters grow it
  plainToElement_.reserve(elements_.size() + 1);
  for (std::size_t k = 0; k < elements_.size(); ++k) {
    Element& e = elements_[k];
    e.bold = e.bold || baseBold;
    e.italic = e.italic || baseItalic;
    utf8::Append(plain_, e.codepoint);
    // Gives every byte just appended the index k, because line breaks are reported as byte
    // offsets. For "a" and a two-byte character the map is 0, 1, 1.
    plainToElement_.resize(plain_.size(), static_cast<std::uint32_t>(k));

    // A combining mark belongs to the character before it: Break does not wrap at it and OffsetAt
    // does not stop before it.
    e.clusterStart = !utf8::IsCombining(e.codepoint);
    // Spaces may hang over the edge in Break, do not count towards the line's width at its end,
    // and are not drawn.
    e.space = e.codepoint == U' ' || e.codepoint == U'\t' || e.codepoint == 0x3000;
    e.missing = false;
    e.glyph = {};
    if (e.sprite) {
      if (e.sprite->glyphFace) {
        e.glyph = {e.sprite->glyphFace, e.sprite->glyph, false, false};
        e.advanceEm = e.sprite->glyphFace->Advance(e.sprite->glyph);
      } else {
        // The extra 0.05 em is the margin around the picture; BuildMesh starts drawing 0.025 em
        // in, which leaves half on each side.
        e.advanceEm = kSpriteHeight * e.sprite->aspect() + 0.05f;
      }
      continue;
    }
    if (e.codepoint == U'\n' || (e.codepoint < 0x20 && e.codepoint != U'\t')) {
      e.advanceEm = 0;
      continue;
    }
    // Joiners, variation selectors and the like are invisible by definition, so they take no room
    // and must not show as missing boxes.
    if (u_hasBinaryProperty(static_cast<UChar32>(e.codepoint), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
      e.advanceEm = 0;
      continue;
    }
    // A tab is shaped as a space and given four times its advance below.
    const char32_t cp = e.codepoint == U'\t' ? U' ' : e.codepoint;
    e.glyph = font_ ? font_->Resolve(cp, e.bold, e.italic) : Font::Glyph{};
    if (!e.glyph.face) {
      e.missing = true;
      e.advanceEm = kBoxAdvance;
      continue;
    }
    e.advanceEm = e.glyph.face->Advance(e.glyph.index) * (e.codepoint == U'\t' ? 4.0f : 1.0f);
    // Thickened strokes need more room, or artificially bold letters would crowd.
    if (e.glyph.synthBold) e.advanceEm += 1.0f / 24.0f;
  }
  // One entry past the end, so that the offset at the end of plain_ also maps to an index.
  plainToElement_.push_back(static_cast<std::uint32_t>(elements_.size()));

  // Kerning between neighbours drawn from the same face at the same size.
  for (std::size_t k = 1; k < elements_.size(); ++k) {
    Element& p = elements_[k - 1];
    const Element& e = elements_[k];
    if (p.sprite || e.sprite || !p.glyph.face || p.glyph.face != e.glyph.face || p.sizeAbs != e.sizeAbs ||
        p.sizeRel != e.sizeRel)
      continue;
    // Added to the left element's advance, so all later sums of advances include it. This needs
    // both glyphs, hence the second pass.
    p.advanceEm += p.glyph.face->Kerning(p.glyph.index, e.glyph.index);
  }

  boundaries.LineBreaks(plain_, breaks_);
  for (Element& e : elements_)
    e.breakBefore = false;
  for (const auto& b : breaks_) {
    // A break reported at the very end has no element to start a line with and is ignored.
    if (b.offset < plain_.size()) elements_[plainToElement_[b.offset]].breakBefore = true;
  }
}

// Cuts and places the lines for text size base. It overwrites all that it sets on lines and
// elements, so it can be run again with another size after one Shape.
void TextLayout::Break(const TextSettings& s, float base) {
  lines_.clear();
  const std::uint32_t n = static_cast<std::uint32_t>(elements_.size());
  for (Element& e : elements_) {
    e.size = SizeOf(e, base);
    // -1 marks an element that is not shown; visible ones get their line's index further down.
    e.line = -1;
  }
  const float maxW = s.extents.x;
  const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;

  auto addLine = [&](std::uint32_t first, std::uint32_t end) {
    Line l;
    l.first = first;
    l.count = end - first;
    lines_.push_back(l);
  };
  std::uint32_t lineStart = 0;
  float x = 0;
  splitsWord_ = false;
  for (std::uint32_t i = 0; i < n; ++i) {
    const Element& e = elements_[i];
    if (e.codepoint == U'\n') {
      addLine(lineStart, i + 1);
      lineStart = i + 1;
      x = 0;
      continue;
    }
    const float adv = Advance(e);
    // The test i > lineStart leaves at least one element on each line, even in a box narrower than
    // a character. Spaces do not trigger a wrap but run past the edge.
    if (wrap && i > lineStart && !e.space && e.clusterStart && x + adv > maxW + kEps) {
      // Goes back to the last allowed break. With unit advances and a width of 5, "one two"
      // overflows at i = 5, the w, and b goes back to 4, so "two" starts the next line.
      std::uint32_t b = i;
      while (b > lineStart && !elements_[b].breakBefore)
        --b;
      if (b == lineStart) {
        // No place to break: split the word between characters.
        b = i;
        splitsWord_ = true;
      }
      addLine(lineStart, b);
      lineStart = b;
      x = 0;
      // The elements moved to the new line already take up room on it; in that example x restarts
      // at 1, for the t.
      for (std::uint32_t k = b; k < i; ++k)
        x += Advance(elements_[k]);
    }
    x += adv;
  }
  // A text ending in a line break gets a last line without elements, which gives the caret a
  // place. Empty text has no lines.
  if (lineStart < n || (n > 0 && elements_[n - 1].codepoint == U'\n')) addLine(lineStart, n);

  // Horizontal places and line metrics.
  const float ascent = font_ ? font_->ascent() : 0.8f;
  const float lineHeight = font_ ? font_->lineHeight() : 1.2f;
  float y = 0;
  float widest = 0;
  fitsWidth_ = true;
  for (std::size_t li = 0; li < lines_.size(); ++li) {
    Line& l = lines_[li];
    float pen = 0, width = 0, biggest = 0;
    for (std::uint32_t k = l.first; k < l.first + l.count; ++k) {
      Element& e = elements_[k];
      e.x = pen;
      e.line = static_cast<int>(li);
      pen += Advance(e);
      // Only updated at visible characters, so spaces at the end of a line do not shift centred or
      // right-aligned text.
      if (!e.space && e.codepoint != U'\n') width = pen;
      biggest = std::max(biggest, e.size);
    }
    // A line without elements has no size of its own and takes the base size.
    if (biggest <= 0) biggest = base;
    l.size = biggest;
    l.width = width;
    l.top = y;
    l.height = lineHeight * biggest;
    // The largest size on the line sets its box. At size 20 with ascent 0.8, line height 1.2 and
    // spacing 1, the first line has top 0, baseline -16 and height 24, and the next top is -24.
    l.baseline = y - ascent * biggest;
    y -= l.height * s.lineSpacing;
    widest = std::max(widest, width);
    if (width > maxW + kEps) fitsWidth_ = false;
    l.sourceStart =
        l.count ? elements_[l.first].sourceStart : (l.first < n ? elements_[l.first].sourceStart : 0);
    std::uint32_t last = l.first + l.count;
    // The line break is kept in the line's elements but left out of its source range.
    while (last > l.first && elements_[last - 1].codepoint == U'\n')
      --last;
    l.sourceEnd = last > l.first ? elements_[last - 1].sourceEnd : l.sourceStart;
    if (l.count == 0 && li > 0) {
      // The empty line after a final line break starts where the text ends.
      const Element& prev = elements_[l.first - 1];
      l.sourceStart = l.sourceEnd = prev.sourceEnd;
    }
  }
  // The last line counts with its full height and without spacing: two lines of 24 at spacing 1
  // give 24 + 24 = 48.
  const float total = lines_.empty() ? 0 : -lines_.back().top + lines_.back().height;

  visibleLines_ = lines_.size();
  fitsHeight_ = total <= s.extents.y + kEps;
  if (s.verticalOverflow == VerticalWrapMode::Truncate) {
    visibleLines_ = 0;
    // Only lines that fit completely are kept. The elements of the others return to -1, which
    // CaretAt relies on.
    while (visibleLines_ < lines_.size() &&
           -lines_[visibleLines_].top + lines_[visibleLines_].height <= s.extents.y + kEps)
      ++visibleLines_;
    for (std::size_t li = visibleLines_; li < lines_.size(); ++li) {
      for (std::uint32_t k = lines_[li].first; k < lines_[li].first + lines_[li].count; ++k)
        elements_[k].line = -1;
    }
  }
  if (elements_.empty()) {
    fitsWidth_ = true;
    fitsHeight_ = true;
    splitsWord_ = false;
  }
  const float shownHeight =
      visibleLines_ == 0 ? 0 : -lines_[visibleLines_ - 1].top + lines_[visibleLines_ - 1].height;
  // Moves the block down by the anchor's share of the spare height. With a box of 100 and 48
  // shown, middle gives -26 and lower -52. The shown height is used, so truncated text is aligned
  // by what is visible.
  const float dy = -(s.extents.y - shownHeight) * (1.0f - AnchorY(s.alignment));
  for (Line& l : lines_) {
    // Elements keep x relative to their line, so alignment moves only the line. A line wider than
    // the box gets a negative x unless it is left-aligned.
    l.x = (s.extents.x - l.width) * AnchorX(s.alignment);
    l.top += dy;
    l.baseline += dy;
  }
  // The measured size covers all lines, including those that truncation hides.
  size_ = Vec2(widest, total);
  usedSize_ = base;
}

void TextLayout::Layout(std::string_view text, const TextSettings& settings, TextBoundaries& boundaries,
                        SpriteTable* sprites) {
  ++layoutCount_;
  // Set first, since Shape and Break both read the font from here.
  font_ = settings.font;
  Parse(text, settings.richText, sprites);
  Shape(settings, boundaries);
  if (settings.bestFit && settings.horizontalOverflow == HorizontalWrapMode::Wrap && settings.extents.x > 0 &&
      settings.extents.y > 0) {
    // fits() counts a split word as not fitting, so a smaller size with whole words wins over a larger
    // one that splits; when no size keeps every word whole, the smallest is used.
    int lo = std::max(1, settings.minSize), hi = std::max(lo, settings.maxSize), best = lo, broken = 0;
    // A binary search over whole sizes, which takes it that whatever fits also fits smaller. From
    // 10 to 20 with 13 the largest that fits, it tries 15, 12, 13 and 14, then breaks again at 13
    // because 14 was the last one laid out.
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      Break(settings, static_cast<float>(mid));
      broken = mid;
      if (fits()) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    // The lines are those of the size last tried, often the one chosen.
    if (broken != best) Break(settings, static_cast<float>(best));
  } else {
    Break(settings, settings.fontSize);
  }
}

// The text must be the string last laid out, as the line holds only byte offsets into it. The
// checks give an empty view if it is too short for them.
std::string_view TextLayout::LineSource(std::string_view text, std::size_t line) const {
  if (line >= lines_.size()) return {};
  const Line& l = lines_[line];
  if (l.sourceEnd > text.size() || l.sourceStart > l.sourceEnd) return {};
  return text.substr(l.sourceStart, l.sourceEnd - l.sourceStart);
}

TextLayout::Caret TextLayout::CaretAt(std::size_t offset) const {
  Caret c;
  if (lines_.empty()) {
    // Empty text still has a caret, one line high at the size last used.
    c.height = (font_ ? font_->lineHeight() : 1.2f) * usedSize_;
    return c;
  }
  // At least 1, so that shown - 1 cannot wrap around when truncation hides every line.
  const std::size_t shown = std::max<std::size_t>(1, visibleLines_);
  auto place = [&](std::size_t li, float x) {
    li = std::min(li, shown - 1);
    const Line& l = lines_[li];
    c.x = l.x + x;
    c.top = l.top;
    c.height = l.height;
    c.line = static_cast<int>(li);
  };
  // Elements are in source order, which allows a binary search. An offset inside a tag or a
  // multibyte character goes to the next element.
  auto it = std::lower_bound(elements_.begin(), elements_.end(), offset,
                             [](const Element& e, std::size_t o) { return e.sourceStart < o; });
  if (it != elements_.end()) {
    const Element& e = *it;
    std::size_t li = e.line >= 0 ? static_cast<std::size_t>(e.line) : shown - 1;
    // Text hidden by truncation puts the caret at the end of the last visible line.
    if (e.line < 0) {
      place(li, lines_[std::min(li, shown - 1)].width);
    } else {
      place(li, e.x);
    }
    return c;
  }
  // After the last element.
  const Line& last = lines_.back();
  const std::size_t li = lines_.size() - 1;
  if (last.count == 0) {
    place(li, 0);
    return c;
  }
  const Element& e = elements_[last.first + last.count - 1];
  place(li, e.codepoint == U'\n' ? 0 : e.x + Advance(e));
  return c;
}

std::size_t TextLayout::OffsetAt(Vec2 p) const {
  if (lines_.empty()) return 0;
  const std::size_t shown = std::max<std::size_t>(1, visibleLines_);
  std::size_t li = 0;
  // Stops at the first line whose bottom is not above the point, so points above the text go to
  // the first line and points below it to the last one shown.
  while (li + 1 < shown && p.y < lines_[li].top - lines_[li].height)
    ++li;
  const Line& l = lines_[li];
  for (std::uint32_t k = l.first; k < l.first + l.count; ++k) {
    const Element& e = elements_[k];
    if (!e.clusterStart || e.codepoint == U'\n') continue;
    // The whole character: up to the next character start.
    float w = Advance(e);
    for (std::uint32_t m = k + 1; m < l.first + l.count && !elements_[m].clusterStart; ++m)
      w += Advance(elements_[m]);
    // The nearer side wins: for a character at x = 10 with width 8, a point at 13 gives its start,
    // while one at 15 moves on to the next character.
    if (p.x < l.x + e.x + w * 0.5f) return e.sourceStart;
  }
  if (li + 1 < lines_.size()) {
    // The end of a wrapped line is the start of the next, unless it ends in a line break.
    std::uint32_t end = l.first + l.count;
    // The offset before the break keeps the caret on this line; the one after it would be on the
    // next.
    if (end > l.first && elements_[end - 1].codepoint == U'\n') return elements_[end - 1].sourceStart;
    return l.sourceEnd;
  }
  return l.count == 0 ? l.sourceStart : elements_[l.first + l.count - 1].sourceEnd;
}

void TextLayout::BuildMesh(GlyphCache& glyphs, const Image2D* white, Vec2 whiteUv, float ppu, const Rect& box,
                           Color32 color, UiMesh& out) const {
  ppu = std::max(ppu, 0.01f);
  auto quad = [&](const Image2D* image, float x0, float y0, float x1, float y1, glm::vec4 uv, Color32 c) {
    out.AddQuad(image, x0, y0, x1, y1, uv, c);
  };
  // A rectangle shrunk to one point, so the whole quad samples the same white texel and shows the
  // plain colour.
  const glm::vec4 whiteQuad(whiteUv.x, whiteUv.y, whiteUv.x, whiteUv.y);
  auto solid = [&](float x0, float y0, float x1, float y1, Color32 c) {
    quad(white, x0, y0, x1, y1, whiteQuad, c);
  };

  std::size_t quads = 0;
  // Counts one quad per element; missing boxes take four, and underlines and strikes add their
  // own.
  for (std::size_t li = 0; li < visibleLines_; ++li)
    quads += lines_[li].count;
  out.Reserve(quads);
  for (std::size_t li = 0; li < visibleLines_; ++li) {
    const Line& l = lines_[li];
    for (std::uint32_t k = l.first; k < l.first + l.count; ++k) {
      const Element& e = elements_[k];
      if (e.codepoint == U'\n') continue;
      const float pen = box.xMin() + l.x + e.x;
      const float baseline = box.yMax() + l.baseline;
      const float size = e.size;
      Color32 c = color;
      // A tag replaces the colour but its alpha is multiplied by the text's, so fading the label
      // fades tagged parts too: 128 with 128 gives 64.
      if (e.hasColor)
        c = Color32(e.color.r, e.color.g, e.color.b, static_cast<std::uint8_t>(e.color.a * color.a / 255));
      const Color32 untinted(255, 255, 255, c.a);
      const int px = std::max(1, static_cast<int>(std::lround(size * ppu)));
      // Makes up for the rounding of px: size 15 at ppu 1.1 is drawn at 17 pixels, and 15 / 17 per
      // pixel brings the quad back to the size used in layout.
      const float unit = size / static_cast<float>(px);  // canvas units per raster pixel

      auto drawGlyph = [&](const FontFace& face, std::uint32_t index, bool bold, bool italic, bool tint) {
        const GlyphBitmap& g = glyphs.Get(face, index, px, bold, italic);
        // A glyph without a picture, such as a blank one, adds no quad.
        if (!g.image) return;
        const float x0 = pen + g.left * unit, y1 = baseline + g.top * unit;
        quad(g.image, x0, y1 - g.height * unit, x0 + g.width * unit, y1, g.uv,
             g.color && !tint ? untinted : c);
      };
      if (e.sprite) {
        const Sprite& sp = *e.sprite;
        if (sp.glyphFace) {
          // A glyph that is not in colour always takes the text colour; a coloured one only when
          // its tag asks for tint.
          drawGlyph(*sp.glyphFace, sp.glyph, false, false, e.tintSprite || !sp.color);
        } else if (sp.texture) {
          const float h = kSpriteHeight * size, w = h * sp.aspect();
          const float y0 = baseline - kSpriteDrop * size;
          quad(sp.texture, pen + 0.025f * size, y0, pen + 0.025f * size + w, y0 + h, sp.uv,
               e.tintSprite ? c : untinted);
        }
      } else if (e.missing) {
        // The missing character is drawn as a hollow box of four bars, each at least one raster
        // pixel thick so that it stays visible in small text.
        const float th = std::max(unit, 0.06f * size);
        const float x0 = pen + 0.08f * size, x1 = pen + (kBoxAdvance - 0.08f) * size;
        const float y0 = baseline, y1 = baseline + 0.72f * size;
        solid(x0, y0, x1, y0 + th, c);
        solid(x0, y1 - th, x1, y1, c);
        solid(x0, y0, x0 + th, y1, c);
        solid(x1 - th, y0, x1, y1, c);
      } else if (e.glyph.face && !e.space) {
        drawGlyph(*e.glyph.face, e.glyph.index, e.glyph.synthBold, e.glyph.synthItalic, false);
      }
      if (e.underline || e.strike) {
        const float th = std::max(unit, 0.06f * size);
        // Spans the full advance, spaces included, so the line runs unbroken between words.
        const float x1 = pen + Advance(e);
        if (e.underline) solid(pen, baseline - 0.12f * size - th, x1, baseline - 0.12f * size, c);
        if (e.strike) solid(pen, baseline + 0.28f * size, x1, baseline + 0.28f * size + th, c);
      }
    }
  }
}

}  // namespace engine
