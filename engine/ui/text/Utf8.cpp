/*
 * Converts between UTF-8 bytes and code points by hand, and answers questions about character and
 * line boundaries through ICU. The boundary queries share one pair of ICU break iterators and one
 * UText: each that needs ICU first binds its text, then moves the iterator to read byte offsets.
 * Since every call rebinds that shared state, two calls on one object must not overlap.
 */
#include "engine/ui/text/Utf8.h"

#include <stdexcept>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

namespace engine {

namespace utf8 {

// Needs `i` inside the text, since the first byte is read unchecked. `i` stays put until the whole
// sequence is accepted, so after a failure the following bytes are decoded afresh: E2 41 gives
// U+FFFD, then 'A'.
char32_t Decode(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  // The smallest value that needs this sequence length; anything lower is an overlong form, such
  // as C0 80 for zero.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  // The last byte needed is at i + extra, so with 3 bytes in all, a three-byte lead at index 1 is
  // already cut short.
  if (i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

void Append(std::string& out, char32_t cp) {
  // Surrogates and values past the Unicode range have no valid UTF-8 form, so they are written as
  // U+FFFD, three bytes.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t CodepointCount(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    Decode(text, i);
    ++n;
  }
  return n;
}

// The zero-width joiner U+200D is a format character, not a mark, so the category tests alone
// would miss it.
bool IsCombining(char32_t cp) {
  const auto type = u_charType(static_cast<UChar32>(cp));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK ||
         (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0x200D;
}

}  // namespace utf8

struct TextBoundaries::Impl {
  std::unique_ptr<icu::BreakIterator> characters;
  std::unique_ptr<icu::BreakIterator> lines;
  // Must start initialised: the destructor closes it even if no text was ever bound.
  UText text = UTEXT_INITIALIZER;

  ~Impl() { utext_close(&text); }

  // Reopens the same UText for each text. ICU reads the caller's bytes in place, so `s` must stay
  // alive and unchanged while the iterator is used.
  icu::BreakIterator& Bind(icu::BreakIterator& it, std::string_view s) {
    UErrorCode status = U_ZERO_ERROR;
    utext_openUTF8(&text, s.data(), static_cast<int64_t>(s.size()), &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU cannot read the text");
    it.setText(&text, status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU cannot split the text");
    return it;
  }
};

TextBoundaries::TextBoundaries() : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->characters.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !impl_->characters) throw std::runtime_error("ICU has no character rules");
  status = U_ZERO_ERROR;
  impl_->lines.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !impl_->lines) throw std::runtime_error("ICU has no line-break rules");
}

// Defined here because destroying the unique_ptr needs the complete Impl.
TextBoundaries::~TextBoundaries() = default;

std::size_t TextBoundaries::NextCharacter(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return text.size();
  auto& it = impl_->Bind(*impl_->characters, text);
  const int32_t next = it.following(static_cast<int32_t>(offset));
  return next == icu::BreakIterator::DONE ? text.size() : static_cast<std::size_t>(next);
}

// preceding() looks strictly before `offset`, so an offset inside a character gives that
// character's own start. For 'e' plus U+0301 (3 bytes), both 3 and 1 give 0.
std::size_t TextBoundaries::PreviousCharacter(std::string_view text, std::size_t offset) {
  if (offset == 0 || text.empty()) return 0;
  if (offset > text.size()) offset = text.size();
  auto& it = impl_->Bind(*impl_->characters, text);
  const int32_t prev = it.preceding(static_cast<int32_t>(offset));
  return prev == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(prev);
}

std::size_t TextBoundaries::CharacterStart(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return text.size();
  auto& it = impl_->Bind(*impl_->characters, text);
  if (it.isBoundary(static_cast<int32_t>(offset))) return offset;
  const int32_t prev = it.preceding(static_cast<int32_t>(offset));
  return prev == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(prev);
}

std::size_t TextBoundaries::CharacterCount(std::string_view text) {
  if (text.empty()) return 0;
  auto& it = impl_->Bind(*impl_->characters, text);
  std::size_t n = 0;
  it.first();
  while (it.next() != icu::BreakIterator::DONE)
    ++n;
  return n;
}

void TextBoundaries::LineBreaks(std::string_view text, std::vector<LineBreak>& out) {
  out.clear();
  if (text.empty()) {
    // Empty text still yields one soft break at 0, which is also its size, so the list is never
    // empty.
    out.push_back({0, false});
    return;
  }
  auto& it = impl_->Bind(*impl_->lines, text);
  it.first();
  for (int32_t b = it.next(); b != icu::BreakIterator::DONE; b = it.next()) {
    const int32_t status = it.getRuleStatus();
    // The rule status belongs to the boundary just reached, so it must be read before the next
    // step. "a\nb" gives a hard break at 2, after the line feed.
    out.push_back({static_cast<std::size_t>(b), status >= UBRK_LINE_HARD && status < UBRK_LINE_HARD_LIMIT});
  }
}

}  // namespace engine
