/*
 * Lays out the on-screen keys in code. Each key and pad background carries a ButtonContol bound to
 * a pair of handlers, one for the press and one for the release. Positions are canvas units from
 * the lower-left corner, and rows and columns follow from kKey and kPad, so changing those moves
 * the rest along. The objects Move, CameraRoate and Slider are handed to the ButtonPanel
 * component, and a second build returns the existing panel instead of making another.
 */
#include "game/ui/TouchPanelBuilder.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiControls.h"
#include "game/publisher/ButtonPanel.h"
#include "game/ui/UiBuild.h"

namespace {

using engine::Vec2;

// Above the popups (100), as keys are, below the fade.
constexpr int kPanelSortingOrder = 150;
constexpr float kKey = 96;
// Three keys across and 24 to spare: 3 * 96 + 24 = 312, which leaves 12 between the outer keys and
// the pad's edge.
constexpr float kPad = 3 * kKey + 24;
// The rotation pad, the slider and the prop keys stand right of the movement pad, clear of the shops
// that open on the right in the build modes and of the mode buttons in the middle.
constexpr float kSecondColumn = 24 + kPad + 24;

// The same point serves as anchor and pivot, so a rect at the lower left is placed by its own
// lower-left corner and a key in a pad's middle by its centre.
engine::RectTransform& Place(engine::RectTransform& r, Vec2 anchor, Vec2 position, Vec2 size) {
  r.Place(anchor, anchor, anchor, size, position);
  return r;
}

// A pad's background: a press on it outside the keys holds the world still.
engine::Image& Pad(engine::Object& parent, const char* name, Vec2 anchor, Vec2 position,
                   ButtonContol::Handler down, ButtonContol::Handler up) {
  engine::Image& pad = engine::UiControls::CreatePanel(UiBuild::Context(), parent, name);
  Place(pad.rectTransform(), anchor, position, Vec2(kPad, kPad));
  pad.object().AddComponent<ButtonContol>().Bind(down, up);
  return pad;
}

engine::Button& Key(engine::Object& parent, const char* name, const char* sprite, Vec2 anchor, Vec2 position,
                    ButtonContol::Handler down, ButtonContol::Handler up) {
  engine::Button& key = UiBuild::IconButton(parent, name, sprite);
  Place(key.rectTransform(), anchor, position, Vec2(kKey, kKey));
  key.object().AddComponent<ButtonContol>().Bind(down, up);
  return key;
}

// Four keys round a pad's middle: up, down, left, right.
struct Cross {
  // Filled by position, a press and its release for each direction. All eight have one type, so a
  // swapped pair would still compile.
  ButtonContol::Handler upDown, upUp, downDown, downUp, leftDown, leftUp, rightDown, rightUp;
};
// Centres lie one key size from the middle, so a key reaches 96 + 48 = 144 of the 156 to the edge,
// and the middle cell stays bare pad.
void FourKeys(engine::Object& pad, const char* const sprites[4], const char* const names[4], const Cross& c) {
  const Vec2 middle(0.5f, 0.5f);
  Key(pad, names[0], sprites[0], middle, Vec2(0, kKey), c.upDown, c.upUp);
  Key(pad, names[1], sprites[1], middle, Vec2(0, -kKey), c.downDown, c.downUp);
  Key(pad, names[2], sprites[2], middle, Vec2(-kKey, 0), c.leftDown, c.leftUp);
  Key(pad, names[3], sprites[3], middle, Vec2(kKey, 0), c.rightDown, c.rightUp);
}

}  // namespace

ButtonPanel* BuildButtonPanel(engine::Runtime& runtime, engine::Object* mainCamera) {
  // The existing panel keeps its own camera; mainCamera is ignored here.
  if (ButtonPanel* existing = ButtonPanel::instance()) return existing;
  engine::Canvas& canvas =
      engine::UiControls::CreateCanvas(runtime, UiBuild::Context(), "ButtonPanelCanvas", kPanelSortingOrder);
  // The keys reach 360 + 312 = 672 across and 150 + 312 + 16 + 108 + 96 = 682 up, so they fit the
  // smallest canvas.
  canvas.set_minimumSize(Vec2(1660, 1080));
  engine::Object& root = runtime.CreateObject("ButtonPanel", &canvas.object());
  UiBuild::Rect(root).Stretch();
  auto& panel = root.AddComponent<ButtonPanel>();

  const Vec2 lowerLeft(0, 0);
  engine::Image& move =
      Pad(root, "Move", lowerLeft, Vec2(24, 150), &ButtonContol::DontMoveDown, &ButtonContol::DontMoveUp);
  const char* const arrows[4] = {"icon/arrowUp", "icon/arrowDown", "icon/arrowLeft", "icon/arrowRight"};
  const char* const moveNames[4] = {"MoveW", "MoveS", "MoveA", "MoveD"};
  FourKeys(move.object(), arrows, moveNames,
           {&ButtonContol::IsWDown, &ButtonContol::IsWUp, &ButtonContol::IsSDown, &ButtonContol::IsSUp,
            &ButtonContol::IsADown, &ButtonContol::IsAUp, &ButtonContol::IsDDown, &ButtonContol::IsDUp});
  panel.Move = &move.object();

  engine::Object& bg = runtime.CreateObject("bg", &root);
  // Stretched over the root, so positions inside count from the same corner as the movement pad's.
  UiBuild::Rect(bg).Stretch();
  engine::Image& rotate = Pad(bg, "RoateCamera", lowerLeft, Vec2(kSecondColumn, 150),
                              &ButtonContol::DontMoveCamareDown, &ButtonContol::DontMoveCamareUp);
  const char* const chevrons[4] = {"icon/chevronUp", "icon/chevronDown", "icon/chevronLeft",
                                   "icon/chevronRight"};
  const char* const rotateNames[4] = {"RotateW", "RotateS", "RotateA", "RotateD"};
  FourKeys(rotate.object(), chevrons, rotateNames,
           {&ButtonContol::IsWDownCamera, &ButtonContol::IsWUpCamera, &ButtonContol::IsSDownCamera,
            &ButtonContol::IsSUpRoateCamera, &ButtonContol::IsADownCamera, &ButtonContol::IsAUpCamera,
            &ButtonContol::IsDDownCamera, &ButtonContol::IsDUpCamera});

  // The floor, Escape and zoom keys in a column above the movement pad.
  const char* const keySprites[] = {"icon/floorUp", "icon/floorDown", "icon/close", "icon/plus",
                                    "icon/minus"};
  const char* const keyNames[] = {"FloorUpKey", "FloorDownKey", "EscapeKey", "MagnifyKey", "ShrinkKey"};
  // Entry i of the four arrays describes one key, so they must keep the same order and length.
  const ButtonContol::Handler keyDowns[] = {&ButtonContol::IsRDownCamera, &ButtonContol::IsFDown,
                                            &ButtonContol::IsESCDown, &ButtonContol::IsMagnifyDown,
                                            &ButtonContol::IsShrinkDown};
  const ButtonContol::Handler keyUps[] = {&ButtonContol::IsRUpCamera, &ButtonContol::IsFUp,
                                          &ButtonContol::IsESCUp, &ButtonContol::IsMagnifyUp,
                                          &ButtonContol::IsShrinkUp};
  // Three keys a row take 3 * 96 + 2 * 12 = 312, the width of the pad below. For i = 4 the column
  // is 1 and the row 1, which gives x 132 and y 586.
  for (int i = 0; i < 5; ++i) {
    const float x = 24 + static_cast<float>(i % 3) * (kKey + 12);
    const float y = 150 + kPad + 16 + static_cast<float>(i / 3) * (kKey + 12);
    Key(root, keyNames[i], keySprites[i], lowerLeft, Vec2(x, y), keyDowns[i], keyUps[i]);
  }

  // The prop rotation keys, for the build modes only.
  engine::Object& build = runtime.CreateObject("CameraRoate", &root);
  UiBuild::Rect(build).Stretch();
  // The slider fills 478 to 522 above the pad; these keys begin at 538, 16 higher.
  Key(build, "RotatePropLeftKey", "icon/rotateLeft", lowerLeft, Vec2(kSecondColumn, 150 + kPad + 76),
      &ButtonContol::IsZDown, &ButtonContol::IsZUp);
  Key(build, "RotatePropRightKey", "icon/rotateRight", lowerLeft,
      Vec2(kSecondColumn + kKey + 12, 150 + kPad + 76), &ButtonContol::IsXDown, &ButtonContol::IsXUp);
  panel.CameraRoate = &build;

  // The camera-height slider just above the rotation pad.
  engine::Slider& slider = engine::UiControls::CreateSlider(UiBuild::Context(), root, "Slider");
  Place(slider.rectTransform(), lowerLeft, Vec2(kSecondColumn, 150 + kPad + 16), Vec2(kPad, 44));
  slider.set_minValue(0.5f);
  slider.set_maxValue(1.5f);
  slider.set_value(1.0f);
  auto& lift = slider.object().AddComponent<SliderMove>();
  lift.slider = &slider;
  lift.mainCamera = mainCamera;
  // Comes after the starting value, so setting that isn't reported as a move.
  lift.Subscribe(slider);
  panel.Slider = &slider.object();
  return &panel;
}
