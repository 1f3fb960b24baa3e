#pragma once

// Hover tooltips: one shared panel per scene (QNController) shown near the pointer once the pointer
// has rested for a frame, triggered by a Quillnote on the element, styled by a QuillnoteStyle.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventData.h"

namespace engine {
class EventSystem;
class Font;
class Image;
class Object;
class RectTransform;
struct Sprite;
class Text;
}  // namespace engine
class BarTooltipController;
class CrateTooltipController;
class QNController;

// How a tooltip looks and what its short style tags in the text turn into.
struct QuillnoteStyle {
  struct Style {
    std::string tag;
    engine::Color color = engine::Color(1, 1, 1, 1);
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
  };
  const engine::Sprite* slicedSprite = nullptr;
  engine::Color color = engine::Color(0.5f, 0.5f, 0.5f, 1);
  const engine::Font* fontAsset = nullptr;
  engine::Color defaultColor = engine::Color(1, 1, 1, 1);
  std::vector<Style> fontStyles;

  // The game's own style ("Brimwold"): a dark box, cream text, "~" for gold emphasis.
  static const QuillnoteStyle& Brimwold();
};

// The tooltip panels: sliced boxes that let clicks through. The bar's and the crate's follow the
// pointer over the canvas.
namespace TooltipPanel {
// A box of that size under `parent`, anchored at its lower-left corner.
engine::Image& Create(engine::Object& parent, const std::string& name, engine::Vec2 size);
// Beside the pointer and kept on the canvas: to the left of it near the right edge, below it near the
// top.
void FollowPointer(engine::RectTransform& panel, const engine::RectTransform& canvas);
// Hidden, and parked at the screen's far corner.
void Park(engine::RectTransform& panel);
}  // namespace TooltipPanel

// The scene's registry of the shared tooltip panels.
class TooltipSingleton : public engine::Component {
 public:
  TooltipSingleton();
  ~TooltipSingleton() override;
  static TooltipSingleton* I;

  engine::Handle<engine::EventSystem> eventSystem;
  engine::Handle<QNController> quillnote;
  // The hover panels of bars and crates; they register themselves when they start.
  engine::Handle<BarTooltipController> barTooltip;
  engine::Handle<CrateTooltipController> crateTooltip;

  engine::EventSystem* EventSystem() const { return eventSystem.get(); }
  QNController* Quillnote() const { return quillnote.get(); }
};

// The shared panel with a left and a right text column.
class QNController : public engine::Component {
 public:
  BRIMWOLD_MEMBER_ENUM(TextAlign, Left = 0, Right = 1)

  engine::Handle<engine::RectTransform> canvas;
  engine::Handle<engine::Image> panel;
  engine::Handle<engine::Text> toolTipTextLeft, toolTipTextRight;
  engine::Handle<engine::RectTransform> rect;
  bool showNow = false;
  engine::Handle<engine::Object> tooltipGameObject;
  engine::RoutineHandle waitForSamePosition;

  void ShowTooltip(engine::Object& target);
  void HideTooltip();
  void SetCustomStyledText(const std::string& text, const QuillnoteStyle& style, TextAlign align);
  void SetRawText(const std::string& text, TextAlign align);
  // The text with every style tag replaced by its closing and opening rich-text tags.
  static std::string StyledText(const std::string& text, const QuillnoteStyle& style);
  static std::string ColorToHex(engine::Color color);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Routine WaitForSamePosition();
  void Resize();
  void Place();
  engine::Vec2 Cursor() const;
  std::string styled_;
};

// The trigger on an element: its text shows in the shared panel while the pointer rests on it.
class Quillnote : public engine::Component,
                  public engine::IPointerEnterHandler,
                  public engine::IPointerExitHandler {
 public:
  const QuillnoteStyle* quillnoteStyle = nullptr;
  std::string infoLocalizationKey;
  std::string infoLeft = "Hello";
  std::string infoRight;
  bool cursorInside = false;
  bool isUIObject = false;
  bool showing = false;

  void ShowTooltip();
  void HideTooltip();
  void OnPointerEnter(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
};

// A sample that gives its object a tooltip at run time.
class QNDynamicExample : public engine::Component {
 public:
  const QuillnoteStyle* dynamicTooltipStyle = nullptr;
  std::string tooltipText;

  // Sets the text of the trigger on the object, or adds one with tooltipText (and the sample style),
  // and shows it.
  void AddTooltip();
};

// Builds the scene's shared panel on the canvas and registers it with TooltipSingleton.
QNController& CreateTooltipPanel(engine::Object& canvasObject, engine::EventSystem* eventSystem);
