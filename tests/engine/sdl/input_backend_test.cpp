/*
 * Checks how SDL events become the engine's own input events: positions with their origin at the
 * bottom left, keys by layout or by place, text, wheel, fingers, focus and quitting. The helpers
 * push made-up events into SDL's queue, Poll takes them out and translates them, and Describe
 * turns the result into short texts, so a whole sequence is compared at once. The queue belongs to
 * the process and not to a backend, so the fixture empties it before each test. The last test
 * sends events through a Runtime frame and reads them from Input.
 */
#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/sdl/SdlInputBackend.h"

namespace engine {
namespace {

// Events pushed into SDL's queue as the window system would, read back through Poll.
class SdlInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Never a real display or device, whatever the environment has.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  SdlInputTest() {
    backend = std::make_unique<SdlInputBackend>(SdlInputBackend::Options{false});
    backend->set_windowSize(800, 600);
    // Removes what starting SDL or an earlier test left in the queue; such events would show up in
    // the first Poll of the test.
    Drain();
  }
  void Drain() {
    std::vector<InputEvent> ignored;
    backend->Poll(ignored);
  }
  // SDL_PushEvent copies the event, so a local one is enough. It answers 1 when the event was
  // queued and 0 when a filter dropped it, hence the exact comparison.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Window 0 stands for no window at all. The backend then measures positions against the size it
  // was last told, 800 x 600 from the constructor.
  static void PushWindow(Uint8 what, int data1 = 0, int data2 = 0, Uint32 window = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = window;
    e.window.data1 = data1;
    e.window.data2 = data2;
    Push(e);
  }
  static void PushMotion(int x, int y, Uint32 window = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window;
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
  }
  static void PushButton(bool down, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  // Both codes are needed: sym is what the layout puts on the key, scancode is where the key sits
  // on the keyboard.
  static void PushKey(bool down, SDL_Keycode sym, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.repeat = repeat ? 1 : 0;
    Push(e);
  }
  // SDL gives finger positions as fractions of the window from 0 to 1, with y growing downwards,
  // and not in pixels.
  static void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  std::vector<InputEvent> Poll() {
    std::vector<InputEvent> events;
    backend->Poll(events);
    return events;
  }

  std::unique_ptr<SdlInputBackend> backend;
};

// Positions are cut to whole numbers, while scroll amounts keep the six decimals that
// std::to_string prints; expected texts have to be written that way.
std::string Describe(const InputEvent& e) {
  auto pos = [](Vec2 p) {
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
  };
  switch (e.type) {
    case InputEventType::KeyDown:
      return std::string("down ") + std::string(KeyCodeName(e.key)) + (e.repeat ? " repeat" : "");
    case InputEventType::KeyUp:
      return "up " + std::string(KeyCodeName(e.key));
    case InputEventType::MouseDown:
      return "press " + std::to_string(e.button);
    case InputEventType::MouseUp:
      return "release " + std::to_string(e.button);
    case InputEventType::MouseMove:
      return "move " + pos(e.position);
    case InputEventType::Scroll:
      return "scroll " + std::to_string(e.delta.x) + "," + std::to_string(e.delta.y);
    case InputEventType::TouchBegan:
      return "began " + std::to_string(e.fingerId) + "@" + pos(e.position);
    case InputEventType::TouchMoved:
      return "moved " + std::to_string(e.fingerId) + "@" + pos(e.position);
    case InputEventType::TouchEnded:
      return "ended " + std::to_string(e.fingerId) + "@" + pos(e.position);
    case InputEventType::Text:
      return "text " + e.text;
    case InputEventType::Composition:
      return "compose " + e.text + " " + std::to_string(e.cursor) + "+" + std::to_string(e.selectionLength);
    case InputEventType::FocusLost:
      return "focus lost";
    case InputEventType::FocusGained:
      return "focus gained";
    default:
      return "other";
  }
}
std::vector<std::string> Describe(const std::vector<InputEvent>& events) {
  std::vector<std::string> out;
  for (const InputEvent& e : events)
    out.push_back(Describe(e));
  return out;
}

TEST_F(SdlInputTest, MousePositionsHaveTheirOriginAtTheBottomLeft) {
  // With 600 rows a row y becomes 599 - y: the top row 0 turns into 599, the bottom row 599 into
  // 0, and 500 into 99.
  PushMotion(10, 0);   // top row
  PushMotion(0, 599);  // bottom row: the three moves before the press are one
  PushMotion(0, 599);
  PushButton(true, SDL_BUTTON_LEFT, 0, 599);
  // A move is put in front of the release, so whoever reads the events knows the pointer's place
  // before the button changes.
  PushButton(false, SDL_BUTTON_LEFT, 30, 500);  // released elsewhere, with no motion event between
  // SDL numbers the middle button before the right one, the engine the other way round: right is
  // 1, middle is 2 and the first extra button is 3. No move comes before these, as the pointer has
  // not moved.
  PushButton(true, SDL_BUTTON_RIGHT, 30, 500);
  PushButton(true, SDL_BUTTON_MIDDLE, 30, 500);
  PushButton(true, SDL_BUTTON_X1, 30, 500);
  EXPECT_EQ(Describe(Poll()), (std::vector<std::string>{"move 0,0", "press 0", "move 30,99", "release 0",
                                                        "press 1", "press 2", "press 3"}));
  PushMotion(10, 0);
  EXPECT_EQ(Describe(Poll()), (std::vector<std::string>{"move 10,599"}));
}

TEST_F(SdlInputTest, AResizeTurnsPositionsWithTheNewHeightAndTellsTheApp) {
  std::vector<std::pair<int, int>> sizes;
  int exposed = 0;
  backend->onWindowResized = [&](int w, int h) { sizes.emplace_back(w, h); };
  backend->onWindowExposed = [&] { ++exposed; };
  // The new size stands before the motion in the queue and has to take effect in that order,
  // within one Poll: the top row then becomes 768 - 1 - 0 = 767.
  PushWindow(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768);
  PushWindow(SDL_WINDOWEVENT_EXPOSED);
  PushMotion(5, 0);
  EXPECT_EQ(Describe(Poll()), (std::vector<std::string>{"move 5,767"}));
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{1024, 768}}));
  EXPECT_EQ(exposed, 1);
  EXPECT_EQ(backend->windowHeight(), 768);
}

// An event from a real window takes that window's size, not the last one reported.
TEST_F(SdlInputTest, EventsOfAWindowUseItsOwnSize) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  Drain();  // the window's own start-up events
  PushMotion(0, 0, SDL_GetWindowID(window));
  PushMotion(1, 1);  // no window: the last reported size, 800x600
  // Polled while the window still exists, since its size is looked up from the id in the event.
  const auto events = Poll();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The second motion wins with 599 - 1 = 598, measured in the 600 rows last reported and not in
  // the 200 of the window.
  EXPECT_EQ(Describe(events), (std::vector<std::string>{"move 1,598"}));  // merged: the last move wins
  // And on its own:
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  window = SDL_CreateWindow("test", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
  Drain();
  // Alone in the queue now, so it is not merged away: the window's 200 rows turn row 0 into 199.
  PushMotion(0, 0, SDL_GetWindowID(window));
  const auto own = Poll();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_EQ(Describe(own), (std::vector<std::string>{"move 0,199"}));
}

TEST_F(SdlInputTest, KeysByLayoutAndByPlace) {
  struct Case {
    const char* name;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    KeyCode key;
  };
  // The layout decides for letters and punctuation, so the key labelled A is A wherever it sits.
  // The place decides in three groups of cases: a letter outside the Latin ones, the digit row,
  // which gives symbols on some layouts, and the keypad, whose 7 reports Home with num lock off.
  // The 6 key shows why the digit row must be tested by place before the symbol: by its symbol it
  // would be Minus.
  const Case cases[] = {
      {"a letter", SDLK_w, SDL_SCANCODE_W, KeyCode::W},
      {"AZERTY's A sits where QWERTY has Q", SDLK_a, SDL_SCANCODE_Q, KeyCode::A},
      {"AZERTY's Z sits where QWERTY has W", SDLK_z, SDL_SCANCODE_W, KeyCode::Z},
      {"AZERTY's M sits where QWERTY has ;", SDLK_m, SDL_SCANCODE_SEMICOLON, KeyCode::M},
      {"AZERTY's comma sits where QWERTY has M", SDLK_COMMA, SDL_SCANCODE_M, KeyCode::Comma},
      {"a Cyrillic key counts by its place", 0x444 /* ф */, SDL_SCANCODE_A, KeyCode::A},
      {"AZERTY's digit row gives symbols unshifted", SDLK_AMPERSAND, SDL_SCANCODE_1, KeyCode::Alpha1},
      {"AZERTY's 6 key", SDLK_MINUS, SDL_SCANCODE_6, KeyCode::Alpha6},
      {"zero", SDLK_0, SDL_SCANCODE_0, KeyCode::Alpha0},
      {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KeyCode::KeypadEnter},
      {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, KeyCode::Keypad0},
      {"keypad 7 with num lock off", SDLK_HOME, SDL_SCANCODE_KP_7, KeyCode::Keypad7},
      {"keypad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, KeyCode::Keypad9},
      {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KeyCode::KeypadPlus},
      {"keypad minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KeyCode::KeypadMinus},
      {"keypad times", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, KeyCode::KeypadMultiply},
      {"keypad divide", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, KeyCode::KeypadDivide},
      {"keypad period", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KeyCode::KeypadPeriod},
      {"return", SDLK_RETURN, SDL_SCANCODE_RETURN, KeyCode::Return},
      {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KeyCode::Escape},
      {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KeyCode::PageDown},
      {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KeyCode::Delete},
      {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
      {"right control", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KeyCode::RightControl},
      {"up arrow", SDLK_UP, SDL_SCANCODE_UP, KeyCode::UpArrow},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, KeyCode::F12},
      {"F15", SDLK_F15, SDL_SCANCODE_F15, KeyCode::F15},
      {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KeyCode::Backslash},
      {"a key the game has no name for", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KeyCode::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SdlInputBackend::KeyCodeFromSdl(c.sym, c.scancode), c.key) << c.name;

  PushKey(true, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER);
  PushKey(true, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, true);
  PushKey(false, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER);
  // A key without a name in the engine gives no event at all: four keys are pushed and three
  // events are expected.
  PushKey(true, SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN);
  EXPECT_EQ(Describe(Poll()),
            (std::vector<std::string>{"down KeypadEnter", "down KeypadEnter repeat", "up KeypadEnter"}));
}

TEST_F(SdlInputTest, TypedTextAndCompositionsComeAsUtf8) {
  auto text = [](const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL_strlcpy cuts the text to the event's fixed buffer and ends it with a zero.
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    Push(e);
  };
  text("é");
  text("中文");
  SDL_Event edit{};
  edit.type = SDL_TEXTEDITING;
  SDL_strlcpy(edit.edit.text, "にほ", sizeof(edit.edit.text));
  // Start and length count characters and not bytes: these two characters take six bytes, and 2
  // places the cursor behind the second.
  edit.edit.start = 2;
  edit.edit.length = 0;
  Push(edit);
  // Longer than the 32 bytes an ordinary editing event holds.
  const std::string sentence = "にほんごのぶんしょうをにゅうりょくしています";
  SDL_Event ext{};
  ext.type = SDL_TEXTEDITING_EXT;
  // This event holds a pointer and not a buffer. The text comes from SDL's own allocator because
  // the one who takes the event off the queue has to release it with SDL_free.
  ext.editExt.text = SDL_strdup(sentence.c_str());
  ext.editExt.start = 3;
  ext.editExt.length = 2;
  Push(ext);
  EXPECT_EQ(Describe(Poll()), (std::vector<std::string>{"text é", "text 中文", "compose にほ 2+0",
                                                        "compose " + sentence + " 3+2"}));
}

TEST_F(SdlInputTest, TheWheelScrollsAwayFromTheUserPositively) {
  auto wheel = [](float x, float y, Uint32 direction) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // The exact amounts are set beside the whole ones. The first case tells which are read: 1.5
    // has to arrive, where the whole number would be 1.
    e.wheel.preciseX = x;
    e.wheel.preciseY = y;
    e.wheel.x = static_cast<Sint32>(x);
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.direction = direction;
    Push(e);
  };
  wheel(0, 1.5f, SDL_MOUSEWHEEL_NORMAL);
  // Turning the direction back multiplies both axes by -1, so the untouched x axis becomes
  // negative zero and is printed as -0.000000.
  wheel(0, 1, SDL_MOUSEWHEEL_FLIPPED);  // "natural" scrolling: SDL reports it inverted
  wheel(-2, 0, SDL_MOUSEWHEEL_NORMAL);
  EXPECT_EQ(Describe(Poll()),
            (std::vector<std::string>{"scroll 0.000000,1.500000", "scroll -0.000000,-1.000000",
                                      "scroll -2.000000,0.000000"}));
}

TEST_F(SdlInputTest, FingersGetSmallNumbersAndBottomLeftPositions) {
  // On 800 x 600 this is x = 0.5 * 800 = 400 and y = (1 - 0.25) * 600 = 450. Fingers are scaled to
  // the full size, so a corner can be at 800,600, where a mouse position ends at 799,599.
  PushFinger(SDL_FINGERDOWN, 1001, 0.5f, 0.25f);
  PushFinger(SDL_FINGERDOWN, 1002, 0.0f, 1.0f);
  PushFinger(SDL_FINGERMOTION, 1001, 0.25f, 0.5f);
  // Lifting the finger frees its number. The second finger keeps number 1, so numbers do not shift
  // while a touch lasts.
  PushFinger(SDL_FINGERUP, 1001, 0.25f, 0.5f);
  PushFinger(SDL_FINGERDOWN, 1003, 1.0f, 0.0f);   // takes the free number 0
  PushFinger(SDL_FINGERMOTION, 999, 0.1f, 0.1f);  // touched down before we listened: ignored
  EXPECT_EQ(Describe(Poll()), (std::vector<std::string>{"began 0@400,450", "began 1@0,0", "moved 0@200,300",
                                                        "ended 0@200,300", "began 0@800,600"}));
}

TEST_F(SdlInputTest, FocusAndQuitRequests) {
  std::vector<bool> focus;
  int quits = 0;
  backend->onFocusChanged = [&](bool has) { focus.push_back(has); };
  backend->onQuitRequested = [&] { ++quits; };
  PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
  // A change of focus is told twice: as an event in the list and through the handler.
  EXPECT_EQ(Describe(Poll()), (std::vector<std::string>{"focus lost", "focus gained"}));
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  EXPECT_FALSE(backend->quitRequested());

  // Closing the window and the quit event each call the handler once, and neither adds anything
  // the test has to read from the list.
  PushWindow(SDL_WINDOWEVENT_CLOSE);
  Poll();
  EXPECT_EQ(quits, 1);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Poll();
  EXPECT_EQ(quits, 2);
  EXPECT_TRUE(backend->quitRequested());
}

TEST_F(SdlInputTest, SigtermAsksToQuitOnTheNextPoll) {
  // The fixture's backend goes first, so that just one is alive and the signal and the queue
  // belong to the one under test.
  backend.reset();
  SdlInputBackend withSignal;  // handles SIGTERM by default
  int quits = 0;
  withSignal.onQuitRequested = [&] { ++quits; };
  // The raise returns after the handler has run. A signal handler may do very little, so the
  // request is noted there and passed on by the next Poll.
  std::raise(SIGTERM);
  EXPECT_EQ(quits, 0) << "nothing happens inside the signal handler";
  std::vector<InputEvent> events;
  withSignal.Poll(events);
  EXPECT_EQ(quits, 1);
  // The first Poll used up the note, so the second finds nothing.
  withSignal.Poll(events);
  EXPECT_EQ(quits, 1) << "one signal, one request";
}

// The whole way: SDL events into the frame's Input.
TEST_F(SdlInputTest, TheFrameSeesWhatSdlReported) {
  Runtime rt;
  auto owned = std::make_unique<SdlInputBackend>(SdlInputBackend::Options{false});
  owned->set_windowSize(1280, 720);
  // Both backends would read the same queue, so the fixture's is removed before events are pushed.
  backend.reset();
  rt.SetInputBackend(std::move(owned));
  PushKey(true, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER);
  PushKey(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
  PushMotion(100, 20);
  PushButton(true, SDL_BUTTON_LEFT, 100, 20);
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, "ß", sizeof(e.text.text));
  Push(e);
  rt.Frame(1.0 / 60.0);
  const Input& in = rt.input();
  EXPECT_TRUE(in.GetKeyDown(KeyCode::KeypadEnter));
  EXPECT_TRUE(in.GetKey(KeyCode::LeftControl));
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  // The row 20 of 720 becomes 719 - 20 = 699.
  EXPECT_EQ(in.mousePosition(), Vec3(100, 699, 0));
  // Enter adds a line break to the typed text, although SDL sends no text event for it. It comes
  // first because its key was pushed before the text.
  EXPECT_EQ(in.inputString(), "\nß");

  // No key-up for Control is pushed: the system stops reporting keys once the focus is gone, and
  // without this release the key would stay held.
  PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  rt.Frame(1.0 / 60.0);
  EXPECT_FALSE(rt.input().GetKey(KeyCode::LeftControl)) << "keys held when the focus went are released";
  EXPECT_TRUE(rt.input().GetKeyUp(KeyCode::LeftControl));
  EXPECT_FALSE(rt.input().hasFocus());
}

}  // namespace
}  // namespace engine
