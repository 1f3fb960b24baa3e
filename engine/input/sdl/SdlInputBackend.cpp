/*
 * Drains SDL's event queue once per frame and turns it into the engine's InputEvents. Poll passes
 * each SDL event to Translate, which appends input to the caller's list and reports quit requests,
 * resizes, exposure and focus through callbacks. Positions go through WindowOf to become pixels
 * with the origin at the bottom left. Some state lasts between polls: the last mouse position, the
 * table of finger numbers and the window size used when an event names no window.
 */
#include "engine/input/sdl/SdlInputBackend.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {

SdlInputBackend::SdlInputBackend(Options options) {
  // Long compositions (a Japanese sentence) come whole rather than cut at 32 bytes.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("SDL events cannot start: ") + SDL_GetError());
  if (options.handleTerminationSignal) {
    // The destructor does not run when the constructor throws, so the events subsystem started
    // above has to be released here before the error goes on.
    try {
      termination_ = std::make_unique<TerminationSignal>();
    } catch (...) {
      SDL_QuitSubSystem(SDL_INIT_EVENTS);
      throw;
    }
  }
  fingers_.reserve(10);
  // Off until an input field asks (SDL turns it on when video starts).
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

SdlInputBackend::~SdlInputBackend() {
  // Undone in the reverse order of the constructor: the SIGTERM handler found after SDL had
  // started is put back before SDL's events shut down.
  termination_.reset();
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// This size, in pixels, is what WindowOf falls back on. Translate refreshes it on every size
// change.
void SdlInputBackend::set_windowSize(int width, int height) {
  width_ = width;
  height_ = height;
}

bool SdlInputBackend::touchSupported() const {
  return SDL_GetNumTouchDevices() > 0;
}

// Reached from SIGTERM, SDL's quit and terminating events and a window's close button. The
// callback can run more than once in a poll, as SDL sends both a close and a quit event when the
// last window is closed.
void SdlInputBackend::RequestQuit() {
  quitRequested_ = true;
  if (onQuitRequested) onQuitRequested();
}

void SdlInputBackend::Poll(std::vector<InputEvent>& events) {
  // Marks where this poll's events start, so that MoveMouse never rewrites an event that was in
  // the list before.
  pollStart_ = events.size();
  if (termination_ && termination_->Take()) RequestQuit();
  SDL_Event event;
  while (SDL_PollEvent(&event))
    Translate(event, events);
}

// Gives a window's size in pixels and its pixels per window unit: 800 units shown on 1600 pixels
// make a scale of 2. With id 0 or a window that no longer exists, the stored size and a scale of 1
// are used.
SdlInputBackend::Window SdlInputBackend::WindowOf(std::uint32_t windowId) {
  Window w{width_, height_, 1.0f, 1.0f};
  if (SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
    int units = 0, unitsHigh = 0;
    SDL_GetWindowSize(window, &units, &unitsHigh);
    SDL_GetWindowSizeInPixels(window, &w.width, &w.height);
    // A window without area would divide by zero; its scale stays 1.
    if (units > 0 && unitsHigh > 0) {
      w.scaleX = static_cast<float>(w.width) / static_cast<float>(units);
      w.scaleY = static_cast<float>(w.height) / static_cast<float>(unitsHigh);
    }
  }
  return w;
}

// SDL counts window units down from the top, so y is scaled and then flipped. In a window 600
// pixels high at scale 1, y 0 becomes 599 and y 599 becomes 0.
Vec2 SdlInputBackend::MousePosition(std::uint32_t windowId, int x, int y) {
  const Window w = WindowOf(windowId);
  return Vec2(static_cast<float>(x) * w.scaleX,
              static_cast<float>(w.height - 1) - static_cast<float>(y) * w.scaleY);
}

void SdlInputBackend::MoveMouse(Vec2 position, std::vector<InputEvent>& events) {
  // Button events also come through here, so a click without movement adds no move.
  if (position == mouse_) return;
  mouse_ = position;
  // Many moves between two frames: only the last position matters.
  if (events.size() > pollStart_ && events.back().type == InputEventType::MouseMove) {
    // Only the very last event may be rewritten. Move, press, move stays three events, and the
    // press keeps the position it happened at.
    events.back().position = position;
  } else {
    events.push_back(InputEvent::MouseMove(position));
  }
}

// Maps SDL's pair of touch device and finger to the small number the engine uses as fingerId,
// which is the index in fingers_. Entries are marked free but never erased, since erasing would
// renumber the fingers after them. The search for a finger already down comes first, so a repeated
// touch-down keeps its number. Without `take`, an unknown finger gives -1.
int SdlInputBackend::FingerSlot(std::int64_t touch, std::int64_t finger, bool take) {
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i].down && fingers_[i].touch == touch && fingers_[i].finger == finger)
      return static_cast<int>(i);
  }
  if (!take) return -1;
  // The lowest free number, as phones number their fingers.
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    // With fingers 0 and 1 down, lifting 0 frees that number, and the next finger gets 0 while the
    // other remains 1.
    if (!fingers_[i].down) {
      fingers_[i] = Finger{touch, finger, true};
      return static_cast<int>(i);
    }
  }
  fingers_.push_back(Finger{touch, finger, true});
  return static_cast<int>(fingers_.size() - 1);
}

void SdlInputBackend::Translate(const SDL_Event& e, std::vector<InputEvent>& events) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      RequestQuit();
      break;

    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          // The event carries window units, which differ from pixels on a high-density display.
          // They are used only if the window cannot be found.
          int w = e.window.data1, h = e.window.data2;
          if (SDL_Window* window = SDL_GetWindowFromID(e.window.windowID))
            SDL_GetWindowSizeInPixels(window, &w, &h);
          set_windowSize(w, h);
          if (onWindowResized) onWindowResized(w, h);
          break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
          if (onWindowExposed) onWindowExposed();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          events.push_back(InputEvent::FocusGained());
          if (onFocusChanged) onFocusChanged(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          events.push_back(InputEvent::FocusLost());
          if (onFocusChanged) onFocusChanged(false);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          RequestQuit();
          break;
        default:
          break;
      }
      break;

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyCode key = KeyCodeFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
      // Keys without a KeyCode are dropped here; the characters they type still arrive as
      // SDL_TEXTINPUT.
      if (key == KeyCode::None) break;
      events.push_back(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(key, e.key.repeat != 0)
                                             : InputEvent::KeyUp(key));
      break;
    }

    case SDL_TEXTINPUT:
      events.push_back(InputEvent::Text(e.text.text));
      break;
    case SDL_TEXTEDITING:
      events.push_back(InputEvent::Composition(e.edit.text, e.edit.start, e.edit.length));
      break;
    case SDL_TEXTEDITING_EXT:
      events.push_back(
          InputEvent::Composition(e.editExt.text ? e.editExt.text : "", e.editExt.start, e.editExt.length));
      // The receiver owns the extended text, so it is freed here, and only after the event has
      // been built from it.
      SDL_free(e.editExt.text);
      break;

    case SDL_MOUSEMOTION:
      MoveMouse(MousePosition(e.motion.windowID, e.motion.x, e.motion.y), events);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button;
      // SDL numbers left 1, middle 2 and right 3, while the engine has right as 1 and middle as 2,
      // hence the separate cases. From X1 on, subtracting one is enough: 4 becomes 3.
      switch (e.button.button) {
        case SDL_BUTTON_LEFT:
          button = 0;
          break;
        case SDL_BUTTON_RIGHT:
          button = 1;
          break;
        case SDL_BUTTON_MIDDLE:
          button = 2;
          break;
        default:
          button = e.button.button - 1;
          break;  // X1 3, X2 4, ...
      }
      // SDL button 7 becomes 6, the last one with a KeyCode; 8 becomes 7 and is ignored, along
      // with its position.
      if (button >= kMouseButtonCount) break;
      // The press happens where the pointer is, even if no motion event said so.
      MoveMouse(MousePosition(e.button.windowID, e.button.x, e.button.y), events);
      events.push_back(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(button)
                                                     : InputEvent::MouseUp(button));
      break;
    }
    case SDL_MOUSEWHEEL: {
      // The precise values keep the fractions of a step that smooth wheels and touchpads report.
      Vec2 delta(e.wheel.preciseX, e.wheel.preciseY);
      // SDL marks the direction as flipped when the system reverses scrolling; negating restores
      // positive y as away from the user.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
      if (delta != Vec2(0.0f, 0.0f)) events.push_back(InputEvent::Scroll(delta));
      break;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const bool down = e.type == SDL_FINGERDOWN;
      // Only a touch-down may claim a number. Motion and lifting have to find the one claimed
      // earlier.
      const int slot = FingerSlot(e.tfinger.touchId, e.tfinger.fingerId, down);
      if (slot < 0) break;  // it touched down before we were listening
      const Window w = WindowOf(e.tfinger.windowID);
      // Finger coordinates are fractions of the window from the top left: (0.25, 0.25) in 800 by
      // 600 pixels becomes (200, 450).
      const Vec2 position(e.tfinger.x * static_cast<float>(w.width),
                          (1.0f - e.tfinger.y) * static_cast<float>(w.height));
      InputEventType type = InputEventType::TouchMoved;
      if (down) type = InputEventType::TouchBegan;
      if (e.type == SDL_FINGERUP) {
        type = InputEventType::TouchEnded;
        // The number is free at once, though this event still carries it. A finger that lands
        // later in the same poll may reuse it, so an end and a new beginning can share one
        // fingerId in a single frame.
        fingers_[static_cast<std::size_t>(slot)].down = false;
      }
      events.push_back(InputEvent::TouchEvent(type, slot, position));
      break;
    }

    default:
      break;
  }
}

// May be called again while text input is on, to move the caret: the rectangle is sent each time,
// but input is started only if it is off. Without a focused window the rectangle is skipped and
// text input still starts.
void SdlInputBackend::StartTextInput(Vec2 caretPosition, Vec2 caretSize) {
  SDL_Window* window = SDL_GetKeyboardFocus();
  if (window) {
    const Window w = WindowOf(SDL_GetWindowID(window));
    // SDL wants window units from the top left.
    SDL_Rect rect;
    rect.x = static_cast<int>(caretPosition.x / w.scaleX);
    // The rectangle's top edge is the caret's upper end, so its height is subtracted too. With
    // 1200 pixels at scale 2, a caret at y 100 and 40 high gives (1200 - 100 - 40) / 2 = 530.
    rect.y = static_cast<int>((static_cast<float>(w.height) - caretPosition.y - caretSize.y) / w.scaleY);
    // A caret narrower than one window unit would be cut to 0, so both sizes are kept at 1 or
    // more.
    rect.w = std::max(1, static_cast<int>(caretSize.x / w.scaleX));
    rect.h = std::max(1, static_cast<int>(caretSize.y / w.scaleY));
    SDL_SetTextInputRect(&rect);
  }
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

void SdlInputBackend::StopTextInput() {
  if (SDL_IsTextInputActive()) SDL_StopTextInput();
}

// Tries three sources in turn, and the first match wins: the physical place for keys that should
// not depend on the layout, the layout's own character for letters and punctuation, and finally
// the physical place for those as well. On AZERTY, the key where a US keyboard has Q reports 'a'
// and so reads as A.
KeyCode SdlInputBackend::KeyCodeFromSdl(std::int32_t keycode, int scancode) {
  // Works only while the SDL codes and the KeyCode values run in the same order without gaps:
  // SDL_SCANCODE_3 is two past SDL_SCANCODE_1 and gives Alpha3. Reordering the enum would break
  // these ranges.
  auto offset = [](KeyCode first, int by) { return static_cast<KeyCode>(static_cast<int>(first) + by); };
  // Physical keys first: the digit row (so that AZERTY's shifted digits still read Alpha1...),
  // the keypad, function, navigation and modifier keys.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return offset(KeyCode::Alpha1, scancode - SDL_SCANCODE_1);
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
    return offset(KeyCode::Keypad1, scancode - SDL_SCANCODE_KP_1);
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return offset(KeyCode::F1, scancode - SDL_SCANCODE_F1);
  // SDL's codes for F13 and up do not follow on from F12, so they need a range of their own.
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F15)
    return offset(KeyCode::F13, scancode - SDL_SCANCODE_F13);
  switch (scancode) {
    // SDL places 0 after 9, while the enum has Alpha0 before Alpha1, so zero cannot join the range
    // above; the keypad is the same.
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    case SDL_SCANCODE_KP_0:
      return KeyCode::Keypad0;
    case SDL_SCANCODE_KP_ENTER:
      return KeyCode::KeypadEnter;
    case SDL_SCANCODE_KP_PLUS:
      return KeyCode::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS:
      return KeyCode::KeypadMinus;
    case SDL_SCANCODE_KP_MULTIPLY:
      return KeyCode::KeypadMultiply;
    case SDL_SCANCODE_KP_DIVIDE:
      return KeyCode::KeypadDivide;
    case SDL_SCANCODE_KP_PERIOD:
      return KeyCode::KeypadPeriod;
    case SDL_SCANCODE_ESCAPE:
      return KeyCode::Escape;
    case SDL_SCANCODE_RETURN:
      return KeyCode::Return;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_TAB:
      return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE:
      return KeyCode::Delete;
    case SDL_SCANCODE_INSERT:
      return KeyCode::Insert;
    case SDL_SCANCODE_HOME:
      return KeyCode::Home;
    case SDL_SCANCODE_END:
      return KeyCode::End;
    case SDL_SCANCODE_PAGEUP:
      return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return KeyCode::PageDown;
    case SDL_SCANCODE_UP:
      return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
      return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::RightArrow;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
      return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
      return KeyCode::RightAlt;
    case SDL_SCANCODE_LGUI:
      return KeyCode::LeftCommand;
    case SDL_SCANCODE_RGUI:
      return KeyCode::RightCommand;
    default:
      break;
  }
  // Then what the layout prints on the key.
  if (keycode >= 'a' && keycode <= 'z') return offset(KeyCode::A, keycode - 'a');
  // SDL's keycode ignores Shift, so the unshifted character is enough to recognise the key.
  switch (keycode) {
    case '`':
      return KeyCode::BackQuote;
    case '-':
      return KeyCode::Minus;
    case '=':
      return KeyCode::Equals;
    case ',':
      return KeyCode::Comma;
    case '.':
      return KeyCode::Period;
    case '/':
      return KeyCode::Slash;
    case ';':
      return KeyCode::Semicolon;
    case '\'':
      return KeyCode::Quote;
    case '[':
      return KeyCode::LeftBracket;
    case ']':
      return KeyCode::RightBracket;
    case '\\':
      return KeyCode::Backslash;
    default:
      break;
  }
  // A layout without Latin letters or with other punctuation there: the key's place.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return offset(KeyCode::A, scancode - SDL_SCANCODE_A);
  // On a German layout, for example, the key that prints "ü" matches no character above and reads
  // as LeftBracket, the key in that place on a US keyboard.
  switch (scancode) {
    case SDL_SCANCODE_GRAVE:
      return KeyCode::BackQuote;
    case SDL_SCANCODE_MINUS:
      return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS:
      return KeyCode::Equals;
    case SDL_SCANCODE_COMMA:
      return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD:
      return KeyCode::Period;
    case SDL_SCANCODE_SLASH:
      return KeyCode::Slash;
    case SDL_SCANCODE_SEMICOLON:
      return KeyCode::Semicolon;
    case SDL_SCANCODE_APOSTROPHE:
      return KeyCode::Quote;
    case SDL_SCANCODE_LEFTBRACKET:
      return KeyCode::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET:
      return KeyCode::RightBracket;
    case SDL_SCANCODE_BACKSLASH:
      return KeyCode::Backslash;
    default:
      // Translate takes None as a sign to drop the key event.
      return KeyCode::None;
  }
}

}  // namespace engine
