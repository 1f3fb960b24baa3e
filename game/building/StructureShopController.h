#pragma once

// The panel of build mode: the wall editor's tools in three tabs (building with prices, wall paints,
// floor coverings). Choosing an item selects its tool in the wall editor; choosing it again deselects
// it. During the tutorial only the item of the current building step reacts and the tabs stay put.
// The HUD initialises it once and tells it when the panel opens.

#include <array>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/math/Color.h"
#include "game/building/WallEditorController.h"

namespace engine {
class Image;
class Object;
class RectTransform;
class Text;
class UiContext;
}  // namespace engine

class StructureItemRenderer : public engine::Component {
 public:
  using Action = std::function<void()>;
  using SelectionCallback = std::function<void(StructureItemRenderer&, const Action&)>;

  engine::Handle<engine::RectTransform> RectTransform;
  engine::Handle<engine::Image> icon;
  // What the item builds, paints or lays, in the player's language: several kinds share an icon.
  engine::Handle<engine::Text> nameLabel;
  engine::Handle<engine::Text> priceLabel;
  // Shown while the item is selected.
  engine::Handle<engine::Image> FrameImage;
  WallEditorController::Mode mode = WallEditorController::Mode::None;
  // Where the icon's sprite is looked up.
  engine::UiContext* uiContext = nullptr;

  // The name label shows the text of nameKey; the price label reads the price and the coin, or stays
  // empty for 0.
  void Init(WallEditorController::Mode itemMode, std::string_view iconSprite, const engine::Color& iconColor,
            SelectionCallback onSelected, Action itemAction, int price, const std::string& nameKey);
  // The item's button: the tutorial gate, then the selection callback.
  void OnClick();

 private:
  SelectionCallback onSelected_;
  Action action_;
};

class StructureShopController : public engine::Component {
 public:
  static constexpr std::array<TavernData::WallType, 6> PaintOrder = {
      TavernData::WallType::NormalStone, TavernData::WallType::Wood,       TavernData::WallType::Stone,
      TavernData::WallType::StoneWood,   TavernData::WallType::NormalBeam, TavernData::WallType::YellowLux};

  engine::Handle<WallEditorController> wallEditor;
  engine::Handle<engine::RectTransform> ShopRectTransform;
  // One item: its rectangle, icon, price label, frame and button.
  engine::Prefab itemTemplate;
  // Per tab (building, paints, coverings): the list shown and its content container.
  std::array<engine::Handle<engine::Object>, 3> tabLists;
  std::array<engine::Handle<engine::RectTransform>, 3> tabContents;
  std::array<engine::Handle<engine::Text>, 3> tabLabels;
  // The look of the six paint icons, in PaintOrder.
  std::array<engine::Color, 6> paintIcons{};
  StructureItemRenderer* selectedItem = nullptr;
  int TabSelected = 0;

  void Init();
  // Rewards may have been claimed since the last opening.
  void OnOpen();
  void SelectTab(int tab);
  void StopSelectedPropAnimation();
  void HandleTabChange();
  void OnPropSelected(StructureItemRenderer& item, const StructureItemRenderer::Action& action);

  // The items the tutorial points at: the wall, door and window.
  engine::RectTransform* BuildWallButton() const;
  engine::RectTransform* BuildDoorButton() const;
  engine::RectTransform* BuildWindowButton() const;
  std::vector<StructureItemRenderer*> Items(int tab) const;

  // The panel on the right of the canvas with its tab buttons, lists and item template.
  static StructureShopController& CreatePanel(engine::UiContext& ui, engine::Object& canvas,
                                              WallEditorController& editor);

 private:
  StructureItemRenderer& MakeItem(int tab, WallEditorController::Mode mode, const std::string& iconSprite,
                                  const engine::Color& iconColor, StructureItemRenderer::Action action,
                                  int price, const std::string& nameKey);
  void FillBuildingList();
  void FillPaintList();
  void FillCoveringList();
  void FitContent(int tab, int rowHeight);
  void ClearList(int tab);
};
