/*
 * Builds the research screen in code: one popup template per supported tavern type, and the node
 * view that the tree on its map is made of. OpenTechTreePopup picks the tavern type, and
 * TechTreePopup registers a template whose callback lays out the title, the scrolling map and its
 * scrollbar. The callback ends by handing the popup to a TechTreeGenerator that has NodeView as
 * its node factory. NodeView creates the widgets and stores handles to them in a TechTreeRenderer,
 * whose methods the node's buttons call.
 */
#include "game/progression/TechTreeScreenTemplates.h"

#include <stdexcept>
#include <string>

#include "engine/core/EnumInfo.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/progression/TechTreePopup.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/Tooltips.h"
#include "game/ui/UiBuild.h"

namespace {

using engine::Vec2;
namespace ui = engine::UiControls;

// The header promises this size for NodeView, so the two change together.
constexpr Vec2 kNodeSize(124, 86);
constexpr Vec2 kPanelSize(1600, 760);
// Height of the scrolled content. The map's frame is 40 taller, 510, and the viewport gives up 36
// below and 4 above, so exactly 470 stays visible and nothing needs to scroll vertically.
constexpr float kMapHeight = 470;
const engine::Color kWalnut(0.2f, 0.12f, 0.06f, 0.92f);

// The click handler holds a handle instead of a pointer and resolves it at the click, so a click
// after the target has gone does nothing.
template <class T>
void Bind(engine::Button& button, engine::Handle<T> target, void (T::*method)()) {
  button.object().AddComponent<ClickBinding>(button, [target, method] {
    if (T* t = target.get()) (t->*method)();
  });
}

engine::Button& CornerButton(engine::Object& root, const char* name, const char* sprite, Vec2 corner,
                             float size) {
  engine::Button& button = UiBuild::IconButton(root, name, sprite);
  // The corner serves as anchor and pivot alike, so the offset only has to push 4 units towards
  // the middle: corner (1, 1) gives (-4, -4), corner (0, 1) gives (4, -4).
  const Vec2 inward(corner.x > 0.5f ? -4.0f : 4.0f, corner.y > 0.5f ? -4.0f : 4.0f);
  button.rectTransform().Place(corner, corner, corner, Vec2(size, size), inward);
  // The search can return the button's own background, which is its target graphic. Only a
  // different image is an icon to inset by 5 on each side.
  if (auto* icon = button.GetComponentInChildren<engine::Image>(true); icon && icon != button.targetGraphic())
    icon->rectTransform().Stretch(Vec2(5, 5), Vec2(-5, -5));
  return button;
}

// A label left of the node, above the lines that come in, ending just before the node's edge.
engine::Text& SideLabel(engine::Object& root, const char* name, float width, TechTreeRenderer& view) {
  // The first letter of the name decides which tooltip handle is filled below: CostLabel goes to
  // customersTooltip, LightBulbLabel to lightBulbTooltip. Renaming a label can therefore redirect
  // its tooltip.
  engine::Text& label = UiBuild::Label(root, name, 15, ui::kCream, engine::TextAnchor::MiddleRight, 10);
  label.set_supportRichText(true);
  // Anchored to the node's left edge with the pivot at the label's own right end, so a larger
  // width grows leftwards and the right end stays at x = -2.
  label.rectTransform().Place(Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(1, 0.5f), Vec2(width, 18), Vec2(-2, 0));
  // Its guest counts or bulbs are explained while the pointer rests on it.
  auto& note = label.object().AddComponent<Quillnote>();
  note.isUIObject = true;
  (name[0] == 'C' ? view.customersTooltip : view.lightBulbTooltip) = engine::Handle<Quillnote>(&note);
  return label;
}

// The progress bar is a dark track with a green image on it that is revealed from fillAmount,
// which starts at 0. Neither image takes raycasts, so the bar does not block the pointer.
void NodeFill(engine::Object& root, TechTreeRenderer& view) {
  engine::Image& track = ui::CreateImage(UiBuild::Context(), root, "", "FillBackground");
  track.set_color(engine::Color(0.08f, 0.05f, 0.03f, 1));
  track.set_raycastTarget(false);
  // The anchors span the node's width, so the x size is a difference: 124 - 12 leaves a track 112
  // wide. The fill's inset of 1 then makes it 110 by 7.
  track.rectTransform().Place(Vec2(0, 0), Vec2(1, 0), Vec2(0.5f, 0), Vec2(-12, 9), Vec2(0, 6));
  engine::Image& fill = ui::CreateImage(UiBuild::Context(), track.object(), "", "Fill");
  fill.set_color(engine::Color(0.42f, 0.8f, 0.32f, 1));
  fill.set_type(engine::Image::Type::Filled);
  fill.set_fillMethod(engine::Image::FillMethod::Horizontal);
  fill.set_fillAmount(0);
  fill.set_raycastTarget(false);
  fill.rectTransform().Stretch(Vec2(1, 1), Vec2(-1, -1));
  view.fillImage = engine::Handle<engine::Image>(&fill);
}

}  // namespace

namespace TechTreeScreenTemplates {

TechTreeRenderer& NodeView(engine::Object& container) {
  engine::Object& root = container.runtime().CreateObject("TechTreeRenderer", &container);
  engine::RectTransform& rect = UiBuild::Rect(root);
  // The pivot is the node's middle while the anchor is the container's left middle, so a position
  // assigned later places the node's centre, measured from the container's left edge.
  rect.Place(Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0.5f, 0.5f), kNodeSize, Vec2(0, 0));
  auto& view = root.AddComponent<TechTreeRenderer>();
  view.rectTransform = engine::Handle<engine::RectTransform>(&rect);
  engine::Handle<TechTreeRenderer> self(&view);

  engine::Image& plaque = ui::CreateImage(UiBuild::Context(), root, "ui/rounded", "Background");
  plaque.set_type(engine::Image::Type::Sliced);
  plaque.set_color(kWalnut);
  plaque.set_raycastTarget(false);
  plaque.rectTransform().Stretch();

  engine::Image& icon = UiBuild::Icon(root, "", "Icon");
  icon.rectTransform().Place(Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(40, 40), Vec2(0, -4));
  view.icon = engine::Handle<engine::Image>(&icon);

  engine::Text& name = UiBuild::Label(root, "Name", 16, ui::kCream, engine::TextAnchor::MiddleCenter, 10);
  // Starts 16 above the bottom edge, one unit clear of the progress bar, which ends at 6 + 9 = 15.
  name.rectTransform().Place(Vec2(0, 0), Vec2(1, 0), Vec2(0.5f, 0), Vec2(-8, 30), Vec2(0, 16));
  view.nameLabel = engine::Handle<engine::Text>(&name);
  NodeFill(root, view);

  engine::Button& info = CornerButton(root, "InfoButton", "icon/info", Vec2(0, 1), 30);
  Bind(info, self, &TechTreeRenderer::OnInfoButtonClick);
  view.infoButton = engine::Handle<engine::Object>(&info.object());
  engine::Button& start = CornerButton(root, "ResearchButton", "icon/play", Vec2(1, 1), 34);
  start.object().AddComponent<Quillnote>().infoLocalizationKey = "techTree_startResearch";
  Bind(start, self, &TechTreeRenderer::OnResearchClick);
  view.researchButton = engine::Handle<engine::Button>(&start);
  // Takes the same corner and size as ResearchButton, so the two cover each other whenever both
  // are active.
  engine::Button& stop = CornerButton(root, "StopButton", "icon/pause", Vec2(1, 1), 34);
  Bind(stop, self, &TechTreeRenderer::StopResearch);
  view.stopButton = engine::Handle<engine::Object>(&stop.object());

  view.costLabel = engine::Handle<engine::Text>(&SideLabel(root, "CostLabel", 165, view));
  view.lightBulbLabel = engine::Handle<engine::Text>(&SideLabel(root, "LightBulbLabel", 60, view));
  return view;
}

// The slot is chosen before anything is registered, so an unsupported type throws and leaves no
// template behind. Each type needs its own slot because the callback is tied to one tavern type,
// which it captures by value to outlast this call.
const engine::Prefab& TechTreePopup(AllSavableModels::TavernType tavernType) {
  using Type = AllSavableModels::TavernType;
  engine::Prefab* slot = nullptr;
  switch (tavernType) {
    case Type::Base:
      slot = &PopupTemplates::TechTreePopup();
      break;
    case Type::Winter:
      slot = &PopupTemplates::TechTreePopupWinter();
      break;
    case Type::Beach:
      slot = &PopupTemplates::TechTreePopupBeach();
      break;
    default:
      throw std::invalid_argument("No tech tree popup for tavern type " +
                                  std::string(engine::EnumName(tavernType)));
  }
  return PopupTemplates::Register<::TechTreePopup>(
      *slot, kPanelSize, [tavernType](engine::Object&, ::TechTreePopup& popup, engine::Object& panel) {
        engine::Text& title = UiBuild::KeyLabel(panel, "Title", "techTreePopup_title", 46, ui::kInk,
                                                engine::TextAnchor::MiddleCenter);
        title.rectTransform().Place(Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(700, 64), Vec2(0, -28));

        // The map on dark wood, so that the grey and green lines read.
        engine::Image& map = ui::CreateImage(UiBuild::Context(), panel, "ui/rounded", "ScrollView");
        map.set_type(engine::Image::Type::Sliced);
        map.set_color(engine::Color(0.33f, 0.22f, 0.12f, 0.95f));
        map.rectTransform().Place(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                  Vec2(kPanelSize.x - 100, kMapHeight + 40), Vec2(0, -20));
        auto& scroll = map.object().AddComponent<engine::ScrollRect>();
        engine::Object& viewport = panel.runtime().CreateObject("Viewport", &map.object());
        engine::RectTransform& viewRect = UiBuild::Rect(viewport);
        // The 36 units left free at the bottom hold the scrollbar, which reaches from 6 to 30
        // above the frame's lower edge.
        viewRect.Stretch(Vec2(8, 36), Vec2(-8, -4));
        viewport.AddComponent<engine::RectMask2D>();
        viewport.AddComponent<engine::Image>().set_color(engine::Color(1, 1, 1, 0));  // takes drags
        engine::Object& content = panel.runtime().CreateObject("Container", &viewport);
        engine::RectTransform& contentRect = UiBuild::Rect(content);
        // Starts with no width. Anchor and pivot are both on the left, so width added later
        // extends to the right and the beginning of the tree stays in place.
        contentRect.Place(Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, kMapHeight), Vec2(0, 0));
        engine::Scrollbar& bar =
            ui::CreateScrollbar(UiBuild::Context(), map.object(), false, "Scrollbar Horizontal");
        bar.rectTransform().Place(Vec2(0, 0), Vec2(1, 0), Vec2(0.5f, 0), Vec2(-16, 24), Vec2(0, 6));
        scroll.set_content(&contentRect);
        scroll.set_viewport(&viewRect);
        scroll.set_horizontal(true);
        scroll.set_vertical(false);
        scroll.set_movementType(engine::ScrollRect::MovementType::Clamped);
        scroll.set_horizontalScrollbar(&bar);

        // These handles are set before the generator runs, since it receives the popup and can
        // only use what is already there.
        popup.scrollView = engine::Handle<engine::ScrollRect>(&scroll);
        popup.scrollViewRect = engine::Handle<engine::RectTransform>(&viewRect);
        popup.container = engine::Handle<engine::RectTransform>(&contentRect);
        TechTreeGenerator generator;
        generator.rendererPrefab = &NodeView;
        generator.GenerateTechTree(popup, tavernType);
      });
}

}  // namespace TechTreeScreenTemplates

// Without a model the Base tavern is used, and without an opener the result is null. The exception
// for a type that has no screen is not caught here, so it reaches the caller.
Popup* PopupUtility::OpenTechTreePopup() {
  using Type = AllSavableModels::TavernType;
  const Type type = AllSavableModels::I ? AllSavableModels::I->SelectedTavernType : Type::Base;
  const engine::Prefab& prefab = TechTreeScreenTemplates::TechTreePopup(type);
  PopupOpener* opener = PopupOpener::I;
  return opener ? opener->OpenPopup(prefab) : nullptr;
}
