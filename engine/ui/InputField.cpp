/*
 * Edits UTF-8 text in a field: typing, selection, clipboard, input method composition, scrolling
 * and the caret's drawing. The text, anchor and caret are shared by nearly all methods; both
 * positions are byte offsets into the text, and the selection lies between them in either order.
 * While the field is selected, OnUpdateSelected feeds input events to ProcessEvent, which calls
 * the editing methods. Inserted text passes through Filter, then the label and caret are refreshed
 * before listeners are told. What is shown can differ from the text, so layout offsets are
 * converted by ToDisplay and FromDisplay.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include <unicode/uchar.h>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiContext.h"

namespace engine {

namespace {

bool IsAsciiDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

// The text with every broken byte of its UTF-8 replaced by U+FFFD, so that a caret at a character
// start always is one.
std::string ValidUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  // Decode moves i forward itself, hence no step in the loop header.
  for (std::size_t i = 0; i < in.size();)
    utf8::Append(out, utf8::Decode(in, i));
  return out;
}

}  // namespace

// Uses the canvas's shared object when there is one, and otherwise creates its own on first need,
// so the field also works outside a canvas. Looked up on each call, so moving the field under a
// canvas takes effect.
TextBoundaries* InputField::Boundaries() const {
  if (Canvas* c = object().GetComponentInParent<Canvas>(true)) return &c->context().boundaries();
  if (!ownBoundaries_) ownBoundaries_ = std::make_unique<TextBoundaries>();
  return ownBoundaries_.get();
}

// Zero, which negative values become, means no limit. The current text is cut to the new limit
// without telling onValueChanged listeners.
void InputField::set_characterLimit(int n) {
  characterLimit_ = std::max(0, n);
  SetText(text_, false);
}

// Does not filter the text already held; the label is refreshed because masking may change.
void InputField::set_contentType(ContentType t) {
  contentType_ = t;
  UpdateLabel();
}

void InputField::set_lineType(LineType t) {
  // Stored first, because SetText strips line breaks according to the new type.
  lineType_ = t;
  SetText(text_, false);
}

void InputField::set_textComponent(Text* t) {
  text_component_ = Handle<Text>(t);
  if (t) {
    // Typed tags must appear as plain characters; otherwise layout offsets would not match those
    // of the displayed string.
    t->set_supportRichText(false);
    // The caret object is made once, under the first text component, and kept when another is set;
    // BuildCaretMesh converts between their coordinates.
    if (!caretGraphic_) {
      Object& o = runtime().CreateObject("Caret", &t->object());
      auto& caret = o.AddComponent<InputFieldCaret>();
      caret.rectTransform().set_pivot(t->rectTransform().pivot());
      caret.rectTransform().Stretch();
      caret.set_field(this);
      caretGraphic_ = Handle<InputFieldCaret>(&caret);
    }
  }
  UpdateLabel();
}

void InputField::set_placeholder(Graphic* g) {
  placeholder_ = Handle<Graphic>(g);
  UpdateLabel();
}

// Judges one code point. The offset is where it would land in bytes, and the last argument is the
// text as it stands around it: prefix, input accepted so far and suffix. That is how a second
// minus or decimal separator is found even when both arrive in one paste.
bool InputField::Allowed(char32_t c, std::size_t at, std::string_view whole) const {
  if (c == U'\n') return lineType_ == LineType::MultiLineNewline && contentType_ == ContentType::Standard;
  if (c < 0x20 || c == 0x7F) return false;
  switch (contentType_) {
    case ContentType::Standard:
    case ContentType::Password:
      return true;
    case ContentType::Pin:
      return IsAsciiDigit(c);
    case ContentType::IntegerNumber:
      if (IsAsciiDigit(c)) return true;
      return c == U'-' && at == 0 && whole.find('-') == std::string_view::npos;
    case ContentType::DecimalNumber:
      if (IsAsciiDigit(c)) return true;
      if (c == U'-') return at == 0 && whole.find('-') == std::string_view::npos;
      // Point and comma count as the same separator, so "1.5" refuses a comma too.
      return (c == U'.' || c == U',') && whole.find_first_of(".,") == std::string_view::npos;
    case ContentType::Alphanumeric:
      return IsAsciiDigit(c) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    case ContentType::Name:
      // Combining marks are let through so that a letter and its accent in separate code points
      // pass together.
      return u_isalpha(static_cast<UChar32>(c)) || utf8::IsCombining(c) || c == U' ' || c == U'\'';
  }
  return false;
}

// Returns the part of the input that may replace the current selection, without changing the
// field. It reads the text, anchor and caret, so those must be valid on entry. Refused characters
// are skipped and the rest continues: "1a2" in an integer field gives "12".
std::string InputField::Filter(std::string_view raw, std::size_t replacedChars) const {
  const std::string valid = ValidUtf8(raw);
  const std::string_view in = valid;
  TextBoundaries& b = *Boundaries();
  const std::size_t lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
  std::size_t room = std::string::npos;
  if (characterLimit_ > 0) {
    // Counts characters as the user sees them, not bytes. With a limit of 5, a full field and 2
    // characters selected, 3 are kept and there is room for 2.
    const std::size_t have = b.CharacterCount(text_);
    const std::size_t kept = have >= replacedChars ? have - replacedChars : 0;
    room = kept >= static_cast<std::size_t>(characterLimit_)
               ? 0
               : static_cast<std::size_t>(characterLimit_) - kept;
  }
  std::string out;
  std::string whole = text_.substr(0, lo);
  const std::string suffix = text_.substr(std::min(hi, text_.size()));
  std::size_t i = 0;
  while (i < in.size() && room > 0) {
    const std::size_t next = b.NextCharacter(in, i);
    const std::string_view cluster = in.substr(i, next - i);
    bool ok = true;
    // A character is taken or refused whole; one refused code point drops its entire cluster, so
    // no stray marks remain.
    for (std::size_t k = 0; k < cluster.size();) {
      const char32_t c = utf8::Decode(cluster, k);
      if (!Allowed(c, whole.size() + out.size(), whole + out + suffix)) ok = false;
    }
    if (ok) {
      out.append(cluster);
      if (room != std::string::npos) --room;
    }
    i = next;
  }
  return out;
}

void InputField::SetText(std::string_view text, bool notify) {
  // A copy: the text may be this field's own (the setters of the limit and the line type pass it).
  std::string incoming(text);
  if (!multiLine()) std::erase_if(incoming, [](char ch) { return ch == '\n' || ch == '\r'; });
  // Filtered as if the whole text were typed into an empty field.
  std::string before = std::move(text_);
  const std::size_t keepCaret = caret_, keepAnchor = anchor_;
  // A moved-from string has an unspecified value, so it is cleared before Filter reads it.
  text_.clear();
  caret_ = anchor_ = 0;
  text_ = Filter(incoming, 0);
  TextBoundaries& b = *Boundaries();
  // The new text may be shorter or split differently, so old offsets are clamped and moved back to
  // a character start.
  caret_ = b.CharacterStart(text_, std::min(keepCaret, text_.size()));
  anchor_ = b.CharacterStart(text_, std::min(keepAnchor, text_.size()));
  if (!focused_) caret_ = anchor_ = text_.size();
  UpdateLabel();
  if (caretGraphic_) caretGraphic_->SetVerticesDirty();
  // Compares with the filtered result, so input that changes nothing sends no event.
  if (notify && text_ != before) onValueChanged_.Invoke(text_);
}

// Common path for typing, pasting and deleting a selection. An empty result still removes the
// selection, which Backspace and Cut rely on; with no selection it returns without an event.
void InputField::ReplaceSelection(std::string_view with) {
  if (readOnly_) return;
  const std::size_t lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
  // Counted before the text changes, as the selected characters free room under the limit.
  const std::size_t replaced =
      hi > lo ? Boundaries()->CharacterCount(std::string_view(text_).substr(lo, hi - lo)) : 0;
  const std::string add = Filter(with, replaced);
  if (add.empty() && hi == lo) return;
  text_.replace(lo, hi - lo, add);
  caret_ = anchor_ = lo + add.size();
  Changed(true);
}

// Listeners come last, so they see the text, caret and label already up to date.
void InputField::Changed(bool notify) {
  UpdateLabel();
  CaretMoved();
  if (notify) onValueChanged_.Invoke(text_);
}

// Restarting the blink makes the caret visible right after each move. The label is updated as
// well, because horizontal scrolling follows the caret.
void InputField::CaretMoved() {
  blinkStart_ = time().unscaledTimeAsDouble();
  UpdateLabel();
  if (caretGraphic_) caretGraphic_->SetVerticesDirty();
}

// Pasting "a\nb" into a single-line field gives "ab"; in a multi-line one, Allowed decides about
// each break.
void InputField::Insert(std::string_view utf8) {
  if (multiLine()) {
    ReplaceSelection(utf8);
    return;
  }
  std::string single;
  for (char ch : utf8) {
    if (ch != '\n' && ch != '\r') single += ch;
  }
  ReplaceSelection(single);
}

// Removes a whole character, which may be several bytes or code points. It edits the text
// directly, so it needs its own read-only check.
void InputField::Backspace() {
  if (readOnly_) return;
  if (hasSelectedText()) {
    ReplaceSelection("");
    return;
  }
  if (caret_ == 0) return;
  const std::size_t prev = Boundaries()->PreviousCharacter(text_, caret_);
  text_.erase(prev, caret_ - prev);
  caret_ = anchor_ = prev;
  Changed(true);
}

void InputField::DeleteForward() {
  if (readOnly_) return;
  if (hasSelectedText()) {
    ReplaceSelection("");
    return;
  }
  if (caret_ >= text_.size()) return;
  const std::size_t next = Boundaries()->NextCharacter(text_, caret_);
  text_.erase(caret_, next - caret_);
  anchor_ = caret_;
  Changed(true);
}

// Skips blanks first, then the word: in "one two " it goes from 8 past the space to 7 and on to 4.
// Only space and newline separate words, so "a,b" is one word.
std::size_t InputField::WordLeft(std::size_t from) const {
  TextBoundaries& b = *Boundaries();
  std::size_t p = from;
  while (p > 0) {
    const std::size_t q = b.PreviousCharacter(text_, p);
    if (text_[q] != ' ' && text_[q] != '\n') break;
    p = q;
  }
  while (p > 0) {
    const std::size_t q = b.PreviousCharacter(text_, p);
    if (text_[q] == ' ' || text_[q] == '\n') break;
    p = q;
  }
  return p;
}

// Works in the opposite order, word then blanks, and so stops at the start of the next word: from
// 1 in "one two" it reaches 4.
std::size_t InputField::WordRight(std::size_t from) const {
  TextBoundaries& b = *Boundaries();
  std::size_t p = from;
  while (p < text_.size() && text_[p] != ' ' && text_[p] != '\n')
    p = b.NextCharacter(text_, p);
  while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\n'))
    p = b.NextCharacter(text_, p);
  return p;
}

// Without extending, a selection collapses to its left edge and the caret goes no further: anchor
// 2 and caret 5 both become 2. Moving by word starts from the caret even then.
void InputField::MoveLeft(bool extend, bool byWord) {
  if (!extend && hasSelectedText() && !byWord) {
    caret_ = anchor_ = std::min(anchor_, caret_);
  } else {
    caret_ = byWord ? WordLeft(caret_) : Boundaries()->PreviousCharacter(text_, caret_);
    if (!extend) anchor_ = caret_;
  }
  CaretMoved();
}

void InputField::MoveRight(bool extend, bool byWord) {
  if (!extend && hasSelectedText() && !byWord) {
    caret_ = anchor_ = std::max(anchor_, caret_);
  } else {
    caret_ = byWord ? WordRight(caret_) : Boundaries()->NextCharacter(text_, caret_);
    if (!extend) anchor_ = caret_;
  }
  CaretMoved();
}

void InputField::MoveTextStart(bool extend) {
  caret_ = 0;
  if (!extend) anchor_ = 0;
  CaretMoved();
}

void InputField::MoveTextEnd(bool extend) {
  caret_ = text_.size();
  if (!extend) anchor_ = caret_;
  CaretMoved();
}

void InputField::set_caretPosition(std::size_t offset) {
  SetSelection(offset, offset);
}

// Takes byte offsets in either order and keeps the direction, so a later extending move continues
// from the focus end.
void InputField::SetSelection(std::size_t anchor, std::size_t focus) {
  TextBoundaries& b = *Boundaries();
  anchor_ = b.CharacterStart(text_, std::min(anchor, text_.size()));
  caret_ = b.CharacterStart(text_, std::min(focus, text_.size()));
  CaretMoved();
}

// The view points into the field's text and is valid only until that text changes.
std::string_view InputField::selectedText() const {
  const std::size_t lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
  return std::string_view(text_).substr(lo, hi - lo);
}

void InputField::Copy() const {
  // A password is never copied out.
  if (contentType_ == ContentType::Password || contentType_ == ContentType::Pin || !hasSelectedText()) return;
  if (Canvas* c = object().GetComponentInParent<Canvas>(true); c && c->context().setClipboard)
    c->context().setClipboard(selectedText());
}

// Masked fields keep their selection, since Copy refuses it and deleting would lose the text.
void InputField::Cut() {
  if (readOnly_) return;
  Copy();
  if (contentType_ != ContentType::Password && contentType_ != ContentType::Pin) ReplaceSelection("");
}

// Goes through Insert, so the content rules, the limit and the read-only check apply to pasted
// text.
void InputField::Paste() {
  Canvas* c = object().GetComponentInParent<Canvas>(true);
  if (!c || !c->context().getClipboard) return;
  Insert(c->context().getClipboard());
}

// The string handed to the label. Composition text is shown at the caret but is not part of the
// field's text yet. A masked field shows one star per character: "né" takes 3 bytes but shows as
// "**".
std::string InputField::Display() const {
  const bool masked = contentType_ == ContentType::Password || contentType_ == ContentType::Pin;
  if (!masked) {
    if (composition_.empty()) return text_;
    std::string d = text_;
    d.insert(std::min(caret_, d.size()), composition_);
    return d;
  }
  TextBoundaries& b = *Boundaries();
  std::string d(b.CharacterCount(std::string_view(text_).substr(0, caret_)), '*');
  d += composition_;
  d.append(b.CharacterCount(std::string_view(text_).substr(std::min(caret_, text_.size()))), '*');
  return d;
}

// Shifts offsets after the caret by the composition's length; the caret itself maps to the point
// before it. With "abcd", caret 2 and composition "xy", 2 stays 2 and 3 becomes 5. A star is one
// byte, so for masked text the character count is the display offset.
std::size_t InputField::ToDisplay(std::size_t offset) const {
  const bool masked = contentType_ == ContentType::Password || contentType_ == ContentType::Pin;
  offset = std::min(offset, text_.size());
  std::size_t d = masked ? Boundaries()->CharacterCount(std::string_view(text_).substr(0, offset)) : offset;
  if (offset > caret_) d += composition_.size();
  return d;
}

// Reverses ToDisplay. Positions inside the composition map to the caret: in the same example 3
// gives 2 and 5 gives 3. For masked text the remaining number counts characters, so it is walked
// from the start.
std::size_t InputField::FromDisplay(std::size_t d) const {
  const bool masked = contentType_ == ContentType::Password || contentType_ == ContentType::Pin;
  const std::size_t caretD =
      masked ? Boundaries()->CharacterCount(std::string_view(text_).substr(0, caret_)) : caret_;
  if (d > caretD) d = d < caretD + composition_.size() ? caretD : d - composition_.size();
  if (!masked) return Boundaries()->CharacterStart(text_, std::min(d, text_.size()));
  TextBoundaries& b = *Boundaries();
  std::size_t p = 0;
  for (std::size_t k = 0; k < d && p < text_.size(); ++k)
    p = b.NextCharacter(text_, p);
  return p;
}

void InputField::UpdateLabel() {
  if (Graphic* p = placeholder_.get()) p->set_enabled(text_.empty() && composition_.empty());
  Text* t = text_component_.get();
  if (!t) return;
  // Must come before the layout is read, so that the caret is measured in the new text.
  t->set_text(Display());
  if (multiLine()) {
    t->set_contentOffset(Vec2(0, 0));
    return;
  }
  const TextLayout* l = t->layout();
  if (!l) return;
  const float width = t->textRect().width;
  // Measures the caret after the composition, so that text being composed stays in view.
  const float x = l->CaretAt(ToDisplay(caret_) + (caret_ <= text_.size() ? composition_.size() : 0)).x;
  // Keep the caret in view; no blank space at the end while the text is longer than the box.
  if (x - scrollX_ > width) scrollX_ = x - width;
  // In a box 100 wide, a caret at 130 scrolls the text by 30; moving back to 20 lowers the scroll
  // to 20.
  if (x - scrollX_ < 0) scrollX_ = x;
  // The added caret width leaves room for the caret behind the last character.
  scrollX_ = std::clamp(scrollX_, 0.0f, std::max(0.0f, l->size().x - width + caretWidth_));
  if (!focused_) scrollX_ = 0;
  t->set_contentOffset(Vec2(-scrollX_, 0));
}

// Falls back to the current caret when there is no layout or the point cannot be converted, so
// callers can use the result directly.
std::size_t InputField::OffsetAtScreen(Vec2 screen) {
  Text* t = text_component_.get();
  if (!t) return caret_;
  const TextLayout* l = t->layout();
  if (!l) return caret_;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(t->rectTransform(), screen, local))
    return caret_;
  const Rect box = t->textRect();
  const Vec2 off = t->contentOffset();
  // The layout starts at the top left corner of the text box, hence xMin and yMax. Scroll is taken
  // off too: with an offset of -30, a point 10 units into the box is 40 in the layout.
  return FromDisplay(l->OffsetAt(Vec2(local.x - box.xMin() - off.x, local.y - box.yMax() - off.y)));
}

void InputField::MoveVertical(int lines, bool extend) {
  Text* t = text_component_.get();
  const TextLayout* l = t ? t->layout() : nullptr;
  if (!l || !multiLine()) {
    if (lines < 0)
      MoveTextStart(extend);
    else
      MoveTextEnd(extend);
    return;
  }
  const auto c = l->CaretAt(ToDisplay(caret_));
  // Aims at the middle of the neighbouring line, with y growing upwards. For a line with top -20
  // and height 20, up probes -10 and down probes -50. Only the sign of the argument counts.
  const float y = lines > 0 ? c.top - c.height * 1.5f : c.top + c.height * 0.5f;
  caret_ = FromDisplay(l->OffsetAt(Vec2(c.x, y)));
  if (!extend) anchor_ = caret_;
  CaretMoved();
}

void InputField::ActivateInputField() {
  if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
  // Set before Select below, so a return through OnSelect stops at the first check.
  focused_ = true;
  activatedFrame_ = time().frameCount();
  // Kept for Escape, which puts this text back.
  original_ = text_;
  composition_.clear();
  if (selectAllOnFocus_) {
    anchor_ = 0;
    caret_ = text_.size();
  } else {
    anchor_ = caret_ = text_.size();
  }
  Canvas* canvas = object().GetComponentInParent<Canvas>(true);
  if (canvas && canvas->context().startTextInput)
    canvas->context().startTextInput(rectTransform().worldRect());
  if (canvas) {
    if (EventSystem* es = canvas->context().eventSystem(); es && es->currentSelectedGameObject() != &object())
      Select();
  }
  CaretMoved();
}

void InputField::DeactivateInputField() {
  EndEdit(false);
}

void InputField::EndEdit(bool cancelled) {
  if (!focused_) return;
  // Cleared first, so a nested call returns at once and onEndEdit fires once per edit, cancelled
  // or not.
  focused_ = false;
  composition_.clear();
  dragSelecting_ = false;
  if (cancelled && text_ != original_) {
    // The text it started with, under the rules in force now: the line type or the limit may have
    // changed during the edit.
    const std::string edited = text_;
    // SetText moves the caret to the end of an unfocused field, so it is saved here and put back.
    const std::size_t caret = caret_;
    SetText(original_, false);
    caret_ = caret;
    if (text_ != edited) onValueChanged_.Invoke(text_);
  }
  // The restored text may be shorter, or split differently, than the one the caret was in.
  caret_ = anchor_ = Boundaries()->CharacterStart(text_, std::min(caret_, text_.size()));
  if (Canvas* c = object().GetComponentInParent<Canvas>(true); c && c->context().stopTextInput)
    c->context().stopTextInput();
  UpdateLabel();
  if (caretGraphic_) caretGraphic_->SetVerticesDirty();
  onEndEdit_.Invoke(text_);
}

void InputField::ProcessEvent(const InputEvent& e, bool ctrl, bool shift) {
  if (!focused_) return;
  if (e.type == InputEventType::Text) {
    // With ctrl held the key is a shortcut, and its letter must not be typed as well.
    if (!ctrl) Insert(e.text);
    return;
  }
  if (e.type != InputEventType::KeyDown) return;
  switch (e.key) {
    case KeyCode::Backspace:
      Backspace();
      break;
    case KeyCode::Delete:
      DeleteForward();
      break;
    case KeyCode::LeftArrow:
      MoveLeft(shift, ctrl);
      break;
    case KeyCode::RightArrow:
      MoveRight(shift, ctrl);
      break;
    case KeyCode::UpArrow:
      MoveVertical(-1, shift);
      break;
    case KeyCode::DownArrow:
      MoveVertical(1, shift);
      break;
    case KeyCode::Home: {
      const TextLayout* l = text_component_ ? text_component_->layout() : nullptr;
      if (multiLine() && l && !ctrl && l->lineCount() > 0) {
        const auto c = l->CaretAt(ToDisplay(caret_));
        // The layout's line offsets refer to the displayed string and have to be converted. Home
        // stops at the start of the displayed line; with ctrl it goes to the start of the text.
        caret_ = FromDisplay(l->lines()[static_cast<std::size_t>(c.line)].sourceStart);
        if (!shift) anchor_ = caret_;
        CaretMoved();
      } else {
        MoveTextStart(shift);
      }
      break;
    }
    case KeyCode::End: {
      const TextLayout* l = text_component_ ? text_component_->layout() : nullptr;
      if (multiLine() && l && !ctrl && l->lineCount() > 0) {
        const auto c = l->CaretAt(ToDisplay(caret_));
        caret_ = FromDisplay(l->lines()[static_cast<std::size_t>(c.line)].sourceEnd);
        if (!shift) anchor_ = caret_;
        CaretMoved();
      } else {
        MoveTextEnd(shift);
      }
      break;
    }
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
      if (lineType_ == LineType::MultiLineNewline) {
        Insert("\n");
      } else {
        // The edit closes before submitting, so onEndEdit listeners run ahead of onSubmit ones and
        // the field is no longer focused.
        EndEdit(false);
        onSubmit_.Invoke(text_);
      }
      break;
    case KeyCode::Escape:
      EndEdit(true);
      break;
    case KeyCode::A:
      if (ctrl) SelectAll();
      break;
    case KeyCode::C:
      if (ctrl) Copy();
      break;
    case KeyCode::X:
      if (ctrl) Cut();
      break;
    case KeyCode::V:
      if (ctrl) Paste();
      break;
    default:
      break;
  }
}

void InputField::OnUpdateSelected(BaseEventData& e) {
  if (!focused_) return;
  const Input& in = runtime().input();
  const bool ctrl = in.GetKey(KeyCode::LeftControl) || in.GetKey(KeyCode::RightControl) ||
                    in.GetKey(KeyCode::LeftCommand) || in.GetKey(KeyCode::RightCommand);
  const bool shift = in.GetKey(KeyCode::LeftShift) || in.GetKey(KeyCode::RightShift);
  // Only a change counts: CaretMoved restarts the blink, and calling it on each update would keep
  // the caret from ever going dark.
  if (in.compositionString() != composition_) {
    composition_ = in.compositionString();
    CaretMoved();
  }
  // The key or click that started the edit is not typed into it.
  if (activatedFrame_ != time().frameCount()) {
    for (const InputEvent& ev : in.events()) {
      // An event such as Return can end the edit; the rest of the batch is then left alone.
      if (!focused_) break;
      ProcessEvent(ev, ctrl, shift);
    }
  }
  e.Use();
}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
  DeactivateInputField();
  Selectable::OnDeselect(e);
}

void InputField::OnPointerDown(PointerEventData& e) {
  // Read before the base class handles the press, as that may select the field and focus it
  // through OnSelect.
  const bool wasFocused = focused_;
  Selectable::OnPointerDown(e);
  if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  if (!focused_) ActivateInputField();
  // With select-all on, the press that gives focus keeps everything selected; a later press places
  // the caret. Shift leaves the anchor, extending the selection to the pressed point.
  if (wasFocused || !selectAllOnFocus_) {
    const std::size_t at = OffsetAtScreen(e.position);
    const bool shift =
        runtime().input().GetKey(KeyCode::LeftShift) || runtime().input().GetKey(KeyCode::RightShift);
    caret_ = at;
    if (!shift) anchor_ = at;
    CaretMoved();
  }
}

void InputField::OnPointerClick(PointerEventData&) {}

void InputField::OnBeginDrag(PointerEventData& e) {
  dragSelecting_ = focused_ && e.button == PointerEventData::InputButton::Left;
}

void InputField::OnDrag(PointerEventData& e) {
  if (!dragSelecting_ || !focused_) return;
  // The anchor stays where it was, so dragging extends the selection from it.
  caret_ = OffsetAtScreen(e.position);
  CaretMoved();
}

void InputField::OnEndDrag(PointerEventData&) {
  dragSelecting_ = false;
}

// Starts a new edit in a field that is selected but no longer focused.
void InputField::OnSubmit(BaseEventData&) {
  ActivateInputField();
}

// Visible for the first half of each period: a rate of 2 gives 0.25 s on and 0.25 s off. A rate of
// zero or less keeps it steady. Unscaled time lets it blink while game time is slowed or stopped.
bool InputField::CaretVisible() const {
  if (!focused_) return false;
  if (blinkRate_ <= 0) return true;
  const double period = 1.0 / blinkRate_;
  return std::fmod(time().unscaledTimeAsDouble() - blinkStart_, period) < period * 0.5;
}

// Rebuilds the caret mesh only when visibility flips, not on each frame.
void InputField::LateUpdate() {
  const bool shown = CaretVisible();
  if (shown != caretShown_) {
    caretShown_ = shown;
    if (caretGraphic_) caretGraphic_->SetVerticesDirty();
  }
}

void InputField::OnDisable() {
  EndEdit(false);
  Selectable::OnDisable();
}

// Draws selection, composition underline and caret into the caret graphic's mesh; an unfocused
// field draws none of them.
void InputField::BuildCaretMesh(UiMesh& mesh, Canvas& canvas) {
  Text* t = text_component_.get();
  InputFieldCaret* caret = caretGraphic_.get();
  if (!t || !caret || !focused_) return;
  const TextLayout* l = t->layout();
  if (!l) return;
  UiAtlas& atlas = canvas.context().atlas();
  const Vec2 w = atlas.whiteUv();
  const glm::vec4 uv(w.x, w.y, w.x, w.y);
  // From the text's coordinates into the caret graphic's.
  const glm::mat4 m = caret->transform().worldToLocalMatrix() * t->transform().localToWorldMatrix();
  Rect box = t->textRect();
  box.x += t->contentOffset().x;
  box.y += t->contentOffset().y;
  auto quad = [&](float x0, float y0, float x1, float y1, Color col) {
    const glm::vec4 a = m * glm::vec4(box.xMin() + x0, box.yMax() + y0, 0, 1);
    const glm::vec4 b = m * glm::vec4(box.xMin() + x1, box.yMax() + y1, 0, 1);
    // Transformed corners may swap sides, so they are sorted before the quad is added.
    mesh.AddQuad(atlas.whiteImage(), std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                 std::max(a.y, b.y), uv, Color32::FromColor(col));
  };
  if (hasSelectedText()) {
    const auto lo = l->CaretAt(ToDisplay(std::min(anchor_, caret_)));
    const auto hi = l->CaretAt(ToDisplay(std::max(anchor_, caret_)));
    // One quad per line: the first starts at the selection's start, the last ends at its end, and
    // lines between are covered in full.
    for (int li = lo.line; li <= hi.line; ++li) {
      const auto& line = l->lines()[static_cast<std::size_t>(li)];
      const float x0 = li == lo.line ? lo.x : line.x;
      const float x1 = li == hi.line ? hi.x : line.x + line.width;
      quad(x0, line.top - line.height, x1, line.top, selectionColor_);
    }
  }
  const std::size_t at = ToDisplay(caret_);
  if (!composition_.empty()) {
    const auto a = l->CaretAt(at);
    const auto b = l->CaretAt(at + composition_.size());
    const float y = a.top - a.height + a.height * 0.12f;
    quad(a.x, y, b.x, y + std::max(1.0f, a.height * 0.05f), caretColor_);
  }
  if (CaretVisible() && !hasSelectedText()) {
    // The caret stands behind the composition, where the next composed character appears, and is
    // centred on that position.
    const auto c = l->CaretAt(at + composition_.size());
    quad(c.x - caretWidth_ * 0.5f, c.top - c.height, c.x + caretWidth_ * 0.5f, c.top, caretColor_);
  }
}

// The field holds the state and does the drawing; once it is gone, the caret draws nothing.
void InputFieldCaret::OnPopulateMesh(UiMesh& mesh, Canvas& canvas) {
  if (InputField* f = field_.get()) f->BuildCaretMesh(mesh, canvas);
}

}  // namespace engine
