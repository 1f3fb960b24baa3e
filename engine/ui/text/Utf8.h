#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace utf8 {

// The code point at byte `i`, moving `i` past it. A broken or truncated sequence reads as U+FFFD and
// moves one byte, so a loop over any bytes always ends.
char32_t Decode(std::string_view text, std::size_t& i);
void Append(std::string& out, char32_t codepoint);
std::size_t CodepointCount(std::string_view text);
// Marks drawn on the preceding character (accents, voicing marks, variation selectors).
bool IsCombining(char32_t codepoint);

}  // namespace utf8

// Where text may be split, from Unicode's rules (through ICU): user-perceived characters (a base and
// its combining marks, an emoji sequence) for caret movement and deletion, and line-break
// opportunities for wrapping (spaces in Latin and Cyrillic, between ideographs, never before a
// closing mark). Offsets are byte offsets into UTF-8. One per UI context; main thread only.
class TextBoundaries {
 public:
  struct LineBreak {
    std::size_t offset;  // a line may start here
    bool hard;           // after a line feed: a line must start here
  };

  TextBoundaries();
  ~TextBoundaries();
  TextBoundaries(const TextBoundaries&) = delete;
  TextBoundaries& operator=(const TextBoundaries&) = delete;

  // The start of the character after the one at `offset`; text.size() at the end.
  std::size_t NextCharacter(std::string_view text, std::size_t offset);
  // The start of the character before `offset`; 0 at the start.
  std::size_t PreviousCharacter(std::string_view text, std::size_t offset);
  // `offset` moved back to the start of the character it falls in.
  std::size_t CharacterStart(std::string_view text, std::size_t offset);
  // Number of user-perceived characters.
  std::size_t CharacterCount(std::string_view text);
  // Every break opportunity after the start, ascending, ending with text.size(). Reuses `out`.
  void LineBreaks(std::string_view text, std::vector<LineBreak>& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
