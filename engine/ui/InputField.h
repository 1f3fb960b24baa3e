#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class InputField;

// Draws an input field's selection, caret and the underline of text being composed, over its text.
class InputFieldCaret : public Graphic {
 public:
  InputFieldCaret() { set_raycastTarget(false); }
  void set_field(InputField* field) { field_ = Handle<InputField>(field); }

 protected:
  void OnPopulateMesh(UiMesh& mesh, Canvas& canvas) override;

 private:
  Handle<InputField> field_;
};

// A box the player types into. UTF-8 throughout: the caret moves and deletes by user-perceived
// characters (an ideograph, an accented letter made of a base and a combining mark, an emoji), the
// character limit counts them too, and text arrives from the platform's text input (so accented and
// Chinese, Japanese or Korean input methods work; their composition shows underlined at the caret).
// Keys while focused: arrows (Shift extends the selection, Ctrl by words), Home, End, Backspace,
// Delete, Ctrl+A/C/X/V, Return (ends a single-line edit, or a new line), Escape (ends it and restores
// the text it started with). Positions are byte offsets into text().
class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public IKeyboardCapture {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, Password, Pin };
  enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

  const std::string& text() const { return text_; }
  // Checked against the content type and character limit like typing; onValueChanged when it changed.
  void set_text(std::string_view text) { SetText(text, true); }
  void SetTextWithoutNotify(std::string_view text) { SetText(text, false); }

  // 0: no limit. In user-perceived characters.
  int characterLimit() const { return characterLimit_; }
  void set_characterLimit(int n);
  ContentType contentType() const { return contentType_; }
  void set_contentType(ContentType t);
  LineType lineType() const { return lineType_; }
  void set_lineType(LineType t);
  bool multiLine() const { return lineType_ != LineType::SingleLine; }
  bool readOnly() const { return readOnly_; }
  void set_readOnly(bool on) { readOnly_ = on; }
  bool onFocusSelectAll() const { return selectAllOnFocus_; }
  void set_onFocusSelectAll(bool on) { selectAllOnFocus_ = on; }

  Text* textComponent() const { return text_component_.get(); }
  // Shows the text; rich tags are turned off on it. Adds the caret graphic as its child.
  void set_textComponent(Text* t);
  Graphic* placeholder() const { return placeholder_.get(); }
  void set_placeholder(Graphic* g);

  float caretBlinkRate() const { return blinkRate_; }
  void set_caretBlinkRate(float r) { blinkRate_ = r; }
  float caretWidth() const { return caretWidth_; }
  void set_caretWidth(float w) { caretWidth_ = w; }
  Color caretColor() const { return caretColor_; }
  void set_caretColor(Color c) { caretColor_ = c; }
  Color selectionColor() const { return selectionColor_; }
  void set_selectionColor(Color c) { selectionColor_ = c; }

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  std::size_t caretPosition() const { return caret_; }
  void set_caretPosition(std::size_t offset);
  std::size_t selectionAnchorPosition() const { return anchor_; }
  std::size_t selectionFocusPosition() const { return caret_; }
  void SetSelection(std::size_t anchor, std::size_t focus);
  bool hasSelectedText() const { return anchor_ != caret_; }
  std::string_view selectedText() const;
  void SelectAll() { SetSelection(0, text_.size()); }
  const std::string& compositionString() const { return composition_; }

  Event<const std::string&>& onValueChanged() { return onValueChanged_; }
  Event<const std::string&>& onEndEdit() { return onEndEdit_; }
  Event<const std::string&>& onSubmit() { return onSubmit_; }

  // Editing as the keys do it (also for on-screen keyboards).
  void Insert(std::string_view utf8);
  void Backspace();
  void DeleteForward();
  void MoveLeft(bool extend, bool byWord = false);
  void MoveRight(bool extend, bool byWord = false);
  void MoveTextStart(bool extend);
  void MoveTextEnd(bool extend);
  void Copy() const;
  void Cut();
  void Paste();
  // One key or text event while focused.
  void ProcessEvent(const InputEvent& e, bool ctrl, bool shift);

  bool capturesKeyboard() const override { return focused_; }
  void OnUpdateSelected(BaseEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  friend class InputFieldCaret;
  void SetText(std::string_view text, bool notify);
  // Keeps the characters the content type allows, as many as the limit leaves room for.
  std::string Filter(std::string_view in, std::size_t replacedChars) const;
  bool Allowed(char32_t c, std::size_t at, std::string_view before) const;
  void ReplaceSelection(std::string_view with);
  void Changed(bool notify);
  void CaretMoved();
  void UpdateLabel();
  std::string Display() const;
  std::size_t ToDisplay(std::size_t offset) const;
  std::size_t FromDisplay(std::size_t offset) const;
  std::size_t OffsetAtScreen(Vec2 screen);
  std::size_t WordLeft(std::size_t from) const;
  std::size_t WordRight(std::size_t from) const;
  void MoveVertical(int lines, bool extend);
  bool CaretVisible() const;
  void BuildCaretMesh(UiMesh& mesh, Canvas& canvas);
  TextBoundaries* Boundaries() const;
  void EndEdit(bool cancelled);

  std::string text_;
  std::string original_;
  std::string composition_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  int characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  LineType lineType_ = LineType::SingleLine;
  bool readOnly_ = false;
  bool selectAllOnFocus_ = true;
  bool focused_ = false;
  bool dragSelecting_ = false;
  float blinkRate_ = 0.85f;
  float caretWidth_ = 2;
  Color caretColor_{0.2f, 0.12f, 0.05f, 1};
  Color selectionColor_{0.66f, 0.81f, 1.0f, 0.55f};
  double blinkStart_ = 0;
  std::int64_t activatedFrame_ = -1;
  bool caretShown_ = false;
  float scrollX_ = 0;
  mutable std::unique_ptr<TextBoundaries> ownBoundaries_;  // outside any canvas
  Handle<Text> text_component_;
  Handle<Graphic> placeholder_;
  Handle<InputFieldCaret> caretGraphic_;
  Event<const std::string&> onValueChanged_;
  Event<const std::string&> onEndEdit_;
  Event<const std::string&> onSubmit_;
};

}  // namespace engine
