// The fuzz targets of the engine's readers: models, sprites, fonts, sounds, rich text and the input
// field. See fuzz/FuzzTargets.h.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioFile.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Mesh.h"
#include "engine/render/models/ModelLoader.h"
#include "engine/render/models/ModelMeshBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/SpriteTable.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/GlyphCache.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/Utf8.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// The game's fonts and sprites, read once per process: every input of the text targets lays out
// in them.
engine::UiContext& GameUi() {
  // Built on the first call and kept until the process ends, so whatever a target changes in it,
  // such as the clipboard, is still there for the next input.
  static engine::UiContext context(DataFolder());
  return context;
}

// Mesh triangles name only vertices the mesh has, and every vertex has its normal and colour.
void CheckMesh(const engine::Mesh* mesh, const std::string& what) {
  // A null mesh passes, since a model may have no glow; Models asks for the body itself before
  // calling.
  if (!mesh) return;
  const std::size_t n = mesh->vertexCount();
  if (mesh->triangles().size() % 3 != 0) Fail(what + ": a triangle list that is not made of triangles");
  for (std::uint32_t index : mesh->triangles())
    if (index >= n) Fail(what + ": a triangle names a vertex the mesh does not have");
  if (mesh->normals().size() != n || mesh->colors().size() != n) Fail(what + ": vertices without normals");
}

// The text is whole UTF-8: decoding it and writing it again gives the same bytes.
bool IsValidUtf8(std::string_view text) {
  std::string again;
  for (std::size_t i = 0; i < text.size();)
    engine::utf8::Append(again, engine::utf8::Decode(text, i));
  return again == text;
}

// `offset` does not split the bytes of a character.
bool AtCodePoint(std::string_view text, std::size_t offset) {
  // The length is tested first, so text[offset] is not read at the end of the text, which counts
  // as a boundary. Continuation bytes have the form 10xxxxxx: in "é", C3 A9, offset 0 gives C0 and
  // passes, offset 1 gives 80 and fails.
  return offset <= text.size() &&
         (offset == text.size() || (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80);
}

}  // namespace

// ---- Models ---------------------------------------------------------------------------------------

void Models(const std::uint8_t* data, std::size_t size) {
  engine::LogCapture quiet;
  const std::string_view text = Text(data, size);
  engine::ModelPalette palette;
  // The one text is tried as a palette and then as a model. A refused palette leaves the default
  // one in use, so a text that is only a model still reaches the mesh builder.
  try {
    palette = engine::ModelLoader::ParsePalette(text, "palette.json");
  } catch (const engine::ModelError&) {
  }
  engine::ModelDefinition model;
  try {
    model = engine::ModelLoader::Parse(text, "fuzz", "fuzz.json");
  } catch (const engine::ModelError&) {
    return;  // refused with a reason
  }
  if (model.parts.empty()) Fail("a model without parts was read");
  const engine::ModelMeshes meshes = engine::ModelMeshBuilder::Build(model, palette, engine::Color::red);
  if (!meshes.body) Fail("a model was read but has no body mesh");
  CheckMesh(meshes.body.get(), "the body");
  CheckMesh(meshes.glow.get(), "the glow");
  for (const engine::ModelAnchor& anchor : model.anchors)
    if (model.FindAnchor(anchor.name) == nullptr) Fail("an anchor that was read cannot be found");
}

// ---- Sprites --------------------------------------------------------------------------------------

// A picture of 4 x 4 pixels that the sprite files of the corpus name ("image.png").
constexpr std::string_view kSmallPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x04\x08"
    "\x06\x00\x00\x00\xa9\xf1\x9e\x7e\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63\x38\x51\xa1\xf1\x1f\x19"
    "\x33\x90\x2e\x00\x00\x18\xc7\x26\x71\x37\xc6\x1e\x5a\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    75);

void Sprites(const std::uint8_t* data, std::size_t size) {
  engine::LogCapture quiet;
  ClearWritableFolder();
  // The picture has to be there before LoadJson runs, which is given this folder. Its view spells
  // out the length 75 because the bytes contain zeros, at which a plain literal would seem to end.
  Put(WritableFolder() / "image.png", kSmallPng);
  // A small atlas of this input's own: what one input rasterises is gone with it.
  engine::UiAtlas atlas(512);
  engine::GlyphCache glyphs(atlas);
  engine::SpriteTable table(atlas, glyphs, GameUi().fonts());
  // With one sprite added before the load, the list to compare with is not empty, so a refusal
  // that wiped the whole table would be noticed too.
  engine::Sprite panel;
  panel.name = "ui/panel";
  panel.size = engine::Vec2(8, 8);
  table.Add(panel);
  const std::vector<std::string> before = table.names();
  try {
    table.LoadJson(Text(data, size), "sprites.json", WritableFolder());
  } catch (const engine::SpriteError&) {
    if (table.names() != before) Fail("a refused sprite file left entries behind");
    if (!table.index().empty()) Fail("a refused sprite file left an index behind");
    return;
  }
  for (std::size_t i = 0; i < table.index().size(); ++i)
    if (!table.FindByIndex(static_cast<int>(i))) Fail("an index entry names no sprite");
  // Drawing every emoji of a long file would measure the rasteriser; the first few show the rest.
  int drawn = 0;
  for (const std::string& name : table.names()) {
    const engine::Sprite* sprite = table.Find(name);
    if (!sprite) Fail("a listed sprite cannot be found: " + name);
    // Written as a negated test so that NaN, for which every comparison with >= is false, fails
    // too.
    if (!(sprite->size.x >= 0 && sprite->size.y >= 0)) Fail("a sprite of a negative size: " + name);
    for (int k = 0; k < 4; ++k)
      if (!std::isfinite(sprite->border[k])) Fail("a sprite of an endless border: " + name);
    if (++drawn == 8) break;
  }
}

// ---- Fonts ----------------------------------------------------------------------------------------

void Fonts(const std::uint8_t* data, std::size_t size) {
  engine::LogCapture quiet;
  ClearWritableFolder();
  const fs::path list = WritableFolder() / "fonts.json";
  Put(list, Text(data, size));
  std::unique_ptr<engine::FontLibrary> fonts;
  try {
    fonts = std::make_unique<engine::FontLibrary>(list);
  } catch (const engine::FontError&) {
    return;  // refused with a reason
  }
  const engine::Font& font = fonts->defaultFont();
  // Addresses are compared, not names: the lookup must lead to the very object that defaultFont
  // returned.
  if (fonts->Find(font.name()) != &font) Fail("the default font is not found by its name");
  // Latin, accented Latin, Chinese, Hangul and a character beyond 16 bits. Each of Resolve's two
  // flags is set for one of them, é for the first and 中 for the second; the other three have
  // neither.
  for (char32_t c : {U'A', U'é', U'中', U'한', U'\U0001F37A'}) {
    const engine::Font::Glyph glyph = font.Resolve(c, c == U'é', c == U'中');
    if (glyph.face && !std::isfinite(glyph.face->Advance(glyph.index))) Fail("a glyph of no finite width");
  }
  if (!std::isfinite(font.lineHeight())) Fail("a font of no finite line height");
}

// ---- Sounds ---------------------------------------------------------------------------------------

void Sounds(const std::uint8_t* data, std::size_t size) {
  engine::LogCapture quiet;
  // The same bytes as a sound file dropped into the folder.
  const engine::AudioFileInfo probed = engine::ProbeAudioBytes({data, size});
  // Refused bytes need no check. For accepted ones a length of 0 seconds passes, but a rate of 0
  // does not.
  if (probed.ok && !(std::isfinite(probed.seconds) && probed.seconds >= 0 && probed.sampleRate > 0))
    Fail("a sound file of no sensible length or rate was accepted");

  ClearWritableFolder();
  const fs::path folder = WritableFolder() / "sounds";
  fs::create_directories(folder);
  Put(folder / engine::AudioClipLibrary::kListName, Text(data, size));
  engine::AudioClipLibrary library;
  // No try surrounds this: an exception from a bad list would leave the target, so Load has to
  // cope with such a list itself.
  library.Load(folder);
  for (const std::string& name : library.names()) {
    const auto clip = library.Get(name);
    if (!clip) Fail("a listed clip cannot be had: " + name);
    if (!(std::isfinite(clip->length()) && clip->length() >= 0))
      Fail("a clip of no sensible length: " + name);
  }
}

// ---- Rich text ------------------------------------------------------------------------------------

void RichText(const std::uint8_t* data, std::size_t size) {
  engine::UiContext& ui = GameUi();
  engine::LogCapture quiet;
  // Eight bytes make the settings and the rest is the text. Adding, removing or reordering a read
  // shifts the later ones and gives stored inputs another meaning.
  Bytes in(data, size);
  engine::TextSettings settings;
  settings.font = &ui.defaultFont();
  settings.fontSize = static_cast<float>(1 + in.Byte() % 64);
  // Bits 0 to 3 are switches and bits 4 and 5 the font style. For example 0x2A has bits 1, 3 and 5
  // set: rich text on, best fit on, horizontal Wrap, vertical Overflow and style 2.
  const std::uint8_t flags = in.Byte();
  // Inverted, so that a zero byte, as an input that ran out gives, leaves rich text on.
  settings.richText = (flags & 1) == 0;
  settings.bestFit = (flags & 2) != 0;
  settings.horizontalOverflow =
      (flags & 4) ? engine::HorizontalWrapMode::Overflow : engine::HorizontalWrapMode::Wrap;
  settings.verticalOverflow =
      (flags & 8) ? engine::VerticalWrapMode::Overflow : engine::VerticalWrapMode::Truncate;
  settings.fontStyle = static_cast<engine::FontStyle>((flags >> 4) & 3);
  settings.alignment = static_cast<engine::TextAnchor>(in.Byte() % 9);
  settings.lineSpacing = static_cast<float>(in.Byte()) / 64.0f;
  // Drawn apart from each other, so minSize may exceed maxSize, for example 39 and 0, and the
  // layout has to cope.
  settings.minSize = in.Byte() % 40;
  settings.maxSize = in.Byte() % 80;
  settings.extents = engine::Vec2(static_cast<float>(in.Byte()) * 4.0f, static_cast<float>(in.Byte()) * 2.0f);
  const std::string_view text = in.Rest();

  engine::TextLayout layout;
  layout.Layout(text, settings, ui.boundaries(), &ui.sprites());

  std::uint32_t last = 0;
  for (const engine::TextLayout::Element& e : layout.elements()) {
    // Starts may repeat but not go back, so several elements may share one source. An empty range,
    // with end equal to start, is accepted.
    if (e.sourceStart < last || e.sourceEnd < e.sourceStart || e.sourceEnd > text.size())
      Fail("an element's source lies outside the text or out of order");
    last = e.sourceStart;
    if (!std::isfinite(e.x) || !std::isfinite(e.size) || !std::isfinite(e.advanceEm))
      Fail("an element was placed at no finite position or size");
  }
  for (std::size_t i = 0; i < layout.lineCount(); ++i) {
    const engine::TextLayout::Line& line = layout.lines()[i];
    if (line.first + line.count > layout.elements().size())
      Fail("a line holds elements the text does not have");
    if (!std::isfinite(line.top) || !std::isfinite(line.width) || !std::isfinite(line.x))
      Fail("a line was placed at no finite position");
    layout.LineSource(text, i);
  }
  if (!std::isfinite(layout.size().x) || !std::isfinite(layout.size().y)) Fail("a text of no finite size");
  // The step grows with the offset, which keeps the lookups few for a long text: 0 to 8 one by
  // one, then 10, 12, 14, 16, 19 and so on. An offset may fall inside a character, and CaretAt has
  // to bear that.
  for (std::size_t offset = 0; offset <= text.size(); offset += 1 + offset / 8) {
    const engine::TextLayout::Caret caret = layout.CaretAt(offset);
    if (!std::isfinite(caret.x) || !std::isfinite(caret.top)) Fail("a caret at no finite position");
    // The point is the middle of the caret, as y grows upwards here. Only the range is checked,
    // not that the same offset comes back.
    if (layout.OffsetAt(engine::Vec2(caret.x, caret.top - caret.height * 0.5f)) > text.size())
      Fail("a point maps to an offset past the text");
  }
}

// ---- Input field ----------------------------------------------------------------------------------

void InputFieldEditing(const std::uint8_t* data, std::size_t size) {
  engine::UiContext& ui = GameUi();
  engine::LogCapture quiet;
  // The clipboard belongs to the shared context, so without this a paste could bring in text from
  // an earlier input and the run would not repeat.
  ui.setClipboard("");
  engine::Runtime runtime;
  engine::Object& root = runtime.CreateObject("Canvas");
  root.AddComponent<engine::Canvas>(ui);
  engine::InputField& field = engine::UiControls::CreateInputField(ui, root, "Name");

  using engine::InputEvent;
  using engine::KeyCode;
  static constexpr KeyCode kKeys[] = {
      KeyCode::Backspace, KeyCode::Delete, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow,
      KeyCode::DownArrow, KeyCode::Home,   KeyCode::End,       KeyCode::Return,     KeyCode::Escape,
      KeyCode::A,         KeyCode::C,      KeyCode::X,         KeyCode::V,
  };
  Bytes in(data, size);
  // Each step uses up at least one byte, so the loop ends with the input; the limit of 256 steps
  // caps the work for a long one.
  for (int step = 0; step < 256 && !in.empty(); ++step) {
    const std::uint8_t op = in.Byte();
    switch (op % 12) {
      case 0:
        field.ActivateInputField();
        break;
      case 1: {
        InputEvent typed;
        typed.type = engine::InputEventType::Text;
        // Piece cuts by bytes, so the text may start or stop inside a character. The field has to
        // keep its own text whole, which is checked after the step.
        typed.text = std::string(in.Piece(16));
        field.ProcessEvent(typed, false, false);
        break;
      }
      case 2:
      case 3:
      case 4: {
        // One byte chooses the key and both flags. 0x41 is 65, and 65 % 14 is 9, which is Escape,
        // with the first flag set and the second not.
        const std::uint8_t key = in.Byte();
        field.ProcessEvent(InputEvent::KeyDown(kKeys[key % std::size(kKeys)]), (key & 0x40) != 0,
                           (key & 0x80) != 0);
        break;
      }
      case 5:
        field.set_text(in.Piece(32));
        break;
      case 6:
      case 7: {
        // The new limit or line type filters the text as setting that text would.
        const std::string before = field.text();
        if (op % 12 == 6)
          field.set_characterLimit(in.Byte() % 12);
        else
          field.set_lineType(static_cast<engine::InputField::LineType>(in.Byte() % 3));
        const std::string after = field.text();
        // Puts the old text back under the new rule; the outcome has to match what the setter made
        // of the same text.
        field.SetTextWithoutNotify(before);
        if (field.text() != after)
          Fail("a new limit or line type filtered the text otherwise than setting it");
        break;
      }
      case 8:
        field.set_contentType(static_cast<engine::InputField::ContentType>(in.Byte() % 7));
        break;
      case 9:
        // Positions up to 255 may lie past the end or inside a character; the check after the
        // switch expects the field to have corrected them.
        field.SetSelection(in.Byte(), in.Byte());
        break;
      case 10:
        ui.setClipboard(in.Piece(16));
        break;
      case 11:
        // The upper bits of op, already used for the case, choose the action: 0x0B clears
        // read-only, 0x47 sets it and 0x83 deactivates the field, all three being 11 modulo 12.
        if (op & 0x80)
          field.DeactivateInputField();
        else
          field.set_readOnly((op & 0x40) != 0);
        break;
    }
    const std::string& text = field.text();
    if (!IsValidUtf8(text)) Fail("the field holds broken UTF-8");
    if (!AtCodePoint(text, field.caretPosition()) || !AtCodePoint(text, field.selectionAnchorPosition()))
      Fail("the caret or the selection's anchor lies outside the text or inside a character");
    if (!field.multiLine() && text.find('\n') != std::string::npos)
      Fail("a single-line field holds a line break");
  }
}

}  // namespace fuzz
