#pragma once

// The hotel shop of hotel mode: five tabs (beds, wardrobes, small hotel furniture, decorations,
// lights) of catalogue entries. Choosing an item the player can afford makes the preview prop that
// prop movement then places and pays for; locked and unaffordable items answer with a message, and
// choosing the chosen item again puts it back.

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/core/VisualSettings.h"

namespace engine {
class Object;
class RectTransform;
class ScrollRect;
class Text;
class UiContext;
}  // namespace engine
class ITavernScene;
class PropItemRenderer;

class HotelShopController : public engine::Component {
 public:
  static constexpr int TabCount = 5;
  // Height of one list item in the content areas.
  static constexpr float ItemHeight = 100.0f;

  engine::Handle<engine::RectTransform> shopRectTransform;
  engine::Handle<engine::ScrollRect> bedPropsList, wardrobePropsList, miscPropsList, decorationPropsList,
      lightPropsList;
  engine::Handle<engine::RectTransform> bedScrollView, wardrobeScrollView, miscScrollView,
      decorationScrollView, lightScrollView;
  std::vector<engine::Handle<engine::Text>> tabTexts;
  ITavernScene* tavernController = nullptr;
  PropItemRenderer* selectedProp = nullptr;
  int TabSelected = 0;
  engine::UiContext* ui = nullptr;

  engine::RectTransform* ShopRectTransform() const { return shopRectTransform.get(); }

  void Init();
  void SelectTab(int index);
  void HandleTabChange(int tabIndex);
  void OnPropSelected(const VisualSettings::PropInfo& propInfo, PropItemRenderer& listItem);
  void StopSelectedPropAnimation();

  // The entries of a tab, in list order.
  static std::vector<const VisualSettings::PropInfo*> EntriesOfTab(int tab);
  std::vector<PropItemRenderer*> ItemsOfTab(int tab) const;

  // Builds the panel, its tabs and lists on the canvas object; hidden until hotel mode shows it.
  static HotelShopController& Create(engine::UiContext& ui, engine::Object& canvasObject);

 private:
  engine::Handle<engine::ScrollRect>& PropList(int tab);
  engine::Handle<engine::RectTransform>& ScrollView(int tab);
  const engine::Handle<engine::RectTransform>& ScrollView(int tab) const {
    return const_cast<HotelShopController*>(this)->ScrollView(tab);
  }
  void FillList(int tab);
  PropItemRenderer& CreateItem(int tab, const VisualSettings::PropInfo& info);
};
