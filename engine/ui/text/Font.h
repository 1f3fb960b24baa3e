#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace engine {

// A font data file that is missing, unreadable or malformed: the message names the file and the entry.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One font file in one style. Metrics are in ems (font units divided by units per em), so layout is
// the same at every screen size; glyphs are rasterised on demand by the GlyphCache. The file is opened
// when the face is first asked for a glyph or a metric: the large faces of languages not shown cost a
// start nothing. A file that cannot be opened then is logged once, and the face has no glyphs.
class FontFace {
 public:
  FontFace(FT_LibraryRec_* library, std::uint16_t id, std::string family, const std::string& path,
           int faceIndex, bool bold, bool italic);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  std::uint16_t id() const { return id_; }
  const std::string& family() const { return family_; }
  const std::string& path() const { return path_; }
  bool bold() const { return bold_; }
  bool italic() const { return italic_; }
  // Colour bitmaps (emoji) at a fixed strike, scaled when drawn.
  bool color() const {
    Open();
    return color_;
  }
  // nullptr when the file could not be opened.
  FT_FaceRec_* ft() const {
    Open();
    return face_;
  }
  bool opened() const { return opened_; }

  // 0 when the font has no glyph for it.
  std::uint32_t GlyphIndex(char32_t codepoint) const;
  // By its PostScript name ("pause" in an icon font); 0 when there is none.
  std::uint32_t GlyphIndexByName(std::string_view name) const;
  float Advance(std::uint32_t glyph) const;
  float Kerning(std::uint32_t left, std::uint32_t right) const;
  float ascender() const {
    if (!ownLineBox_) Open();
    return ascender_;
  }
  // Negative, below the baseline.
  float descender() const {
    if (!ownLineBox_) Open();
    return descender_;
  }
  float lineGap() const {
    if (!ownLineBox_) Open();
    return lineGap_;
  }
  // Pixel size of the colour strike (0 for outline fonts).
  int strikePixels() const {
    Open();
    return strikePixels_;
  }
  // Replaces the file's line box (ascender above, descender below the baseline, in ems; no gap).
  void SetLineMetrics(float ascender, float descender);

 private:
  void Open() const {
    if (!opened_) OpenFile();
  }
  void OpenFile() const;

  FT_LibraryRec_* library_;
  std::uint16_t id_;
  std::string family_;
  std::string path_;
  int faceIndex_;
  bool bold_;
  bool italic_;
  bool ownLineBox_ = false;
  // Filled when the file is opened.
  mutable bool opened_ = false;
  mutable FT_FaceRec_* face_ = nullptr;
  mutable bool color_ = false;
  mutable bool kerning_ = false;
  mutable float unitsPerEm_ = 1;
  mutable float ascender_ = 0.8f;
  mutable float descender_ = -0.2f;
  mutable float lineGap_ = 0;
  mutable int strikePixels_ = 0;
  mutable std::unordered_map<std::uint32_t, float> advances_;
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A font as a label names it: a chain of families tried in order for each character (DejaVu Sans,
// then the Noto Sans CJK face of a region for Chinese, Japanese and Korean, then the emoji font). Styles
// missing from a family are made from its regular face (emboldened or slanted when drawn).
class Font {
 public:
  struct Family {
    const FontFace* regular = nullptr;
    const FontFace* bold = nullptr;
    const FontFace* italic = nullptr;
    const FontFace* boldItalic = nullptr;
  };
  struct Glyph {
    const FontFace* face = nullptr;  // none: no font of the chain has it
    std::uint32_t index = 0;
    bool synthBold = false;
    bool synthItalic = false;
  };

  Font(std::string name, std::vector<Family> chain);

  const std::string& name() const { return name_; }
  Glyph Resolve(char32_t codepoint, bool bold, bool italic) const;
  // Line metrics of the first family, in ems.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // positive
  float lineHeight() const { return lineHeight_; }
  const std::vector<Family>& chain() const { return chain_; }

 private:
  std::string name_;
  std::vector<Family> chain_;
  float ascent_ = 0.8f;
  float descent_ = 0.2f;
  float lineHeight_ = 1.2f;
  mutable std::unordered_map<std::uint64_t, Glyph> cache_;
};

// The fonts of the interface, read from a font list (data/fonts.json): families with the files of
// their styles (first existing path wins), optionally the face of a collection ("faceIndex") and a
// line box of their own ("ascent" and "descent" in ems, for a font whose own box is taller than the
// interface's boxes allow), and named fallback chains. A family whose files are all
// missing is left out with one logged error; text then falls back along the chain or draws boxes.
class FontLibrary {
 public:
  // Throws FontError naming the file (and entry) when the list is missing or malformed. Relative
  // font paths are taken from the list's folder.
  explicit FontLibrary(const std::filesystem::path& fontList);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The chain of that name ("Regular", "ChineseSimplified", ...); nullptr when unknown.
  const Font* Find(std::string_view name) const;
  const Font& defaultFont() const { return *default_; }
  // The colour emoji face and the interface icon face, when present.
  const FontFace* emojiFace() const { return emoji_; }
  const FontFace* iconFace() const { return icons_; }
  const std::deque<FontFace>& faces() const { return faces_; }

 private:
  const FontFace* Load(const std::string& family, const std::vector<std::filesystem::path>& paths,
                       int faceIndex, bool bold, bool italic, const std::string& where);

  // Declared first: destroyed last, after the faces, also when the constructor throws.
  struct Library {
    FT_LibraryRec_* ft = nullptr;
    ~Library();
  } library_;
  std::deque<FontFace> faces_;
  std::unordered_map<std::string, Font::Family> families_;
  std::deque<Font> fonts_;
  const Font* default_ = nullptr;
  const FontFace* emoji_ = nullptr;
  const FontFace* icons_ = nullptr;
};

}  // namespace engine
