#pragma once

// The prop shop of furnishing mode: seven tabs of catalogue entries, each a list item with icon,
// size, name, seats, price, quality and buy limit. Choosing an item the player can afford makes the
// preview prop that prop movement then places and pays for; locked and unaffordable items answer with
// a message. PropItemRenderer is one list item.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventData.h"
#include "game/core/TechTreeModel.h"
#include "game/core/VisualSettings.h"

namespace engine {
class Button;
class Image;
class Object;
class RectTransform;
class ScrollRect;
class Text;
class Toggle;
class UiContext;
}  // namespace engine
class ITavernScene;

// A shop's list item. A press on it sets GameDate::IsChose and its release clears it, so that the
// finger lifted from the list does not also buy in the world.
class PropItemRenderer : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler {
 public:
  using BuyCallback = std::function<void(const VisualSettings::PropInfo&, PropItemRenderer&)>;

  engine::Handle<engine::Image> image;
  engine::Handle<engine::Text> dimensions;
  engine::Handle<engine::Text> title;
  engine::Handle<engine::Text> qualityLabel;
  engine::Handle<engine::Text> priceText;
  engine::Handle<engine::Text> quantityText;
  engine::Handle<engine::Image> lockImage;
  engine::Handle<engine::Image> colorPaletteIcon;
  std::vector<engine::Handle<engine::Image>> stars;
  engine::Handle<engine::Button> infoButton;
  engine::Handle<engine::Image> frameImage;
  const VisualSettings::PropInfo* propInfo = nullptr;
  BuyCallback onBuyCallback;

  void Init(const VisualSettings::PropInfo& propInfo, BuyCallback onBuyCallback);
  void Refresh();
  void OnMoneyChanged() { Refresh(); }
  void OnResearchDone() { Refresh(); }
  void OnSelectClick();
  void OnInfoButtonClick();
  void DownOnclick();
  void UpOnclick();
  void OnPointerDown(engine::PointerEventData&) override { DownOnclick(); }
  void OnPointerUp(engine::PointerEventData&) override { UpOnclick(); }
  // The parts of a list item on its object: icon, texts, lock and the frame of the chosen item.
  static void BuildParts(engine::UiContext& ui, engine::Object& object, PropItemRenderer& item,
                         const VisualSettings::PropInfo& info);

  // The texts of an item, as the list shows them.
  static std::string TitleText(const VisualSettings::PropInfo& info);
  static std::string PriceText(const VisualSettings::PropInfo& info);
  static std::string QuantityText(const VisualSettings::PropInfo& info);

 protected:
  void OnDestroy() override { subscriptions_.clear(); }

 private:
  std::vector<engine::Subscription> subscriptions_;
};

class PropShopController : public engine::Component {
 public:
  static constexpr int CarpetsTab = 6;
  static constexpr int TabCount = 7;
  // Height of one list item in the holders.
  static constexpr float ItemHeight = 100.0f;

  int TabSelected = 0;
  // Per tab the list and the holder of its items.
  engine::Handle<engine::ScrollRect> tablePropsList, sittingPropsList, decorationPropsList, lightPropsList,
      specialPropsList, kitchenPropsList, carpetPropsList;
  engine::Handle<engine::RectTransform> tablesScrollView, sittingScrollView, decorationsScrollView,
      lightScrollView, specialScrollView, kitchenScrollView, carpetScrollView;
  std::vector<engine::Handle<engine::Text>> tabTexts;
  // The kitchen tab is hidden until the Kitchen research is done.
  engine::Handle<engine::RectTransform> seatsTab, lightsTab, kitchenTab;
  // The overlay toggles of the edit modes (lights, heating).
  engine::Handle<engine::Toggle> showLightsCheckbox, showHeatingCheckbox;
  engine::Handle<engine::Image> specialTabNotification;
  ITavernScene* tavernController = nullptr;
  PropItemRenderer* selectedProp = nullptr;
  engine::UiContext* ui = nullptr;

  void Init();
  void OnOpen();
  void SelectTab(int index);
  void OnPropSelected(const VisualSettings::PropInfo& propInfo, PropItemRenderer& listItem);
  void StopSelectedPropAnimation();
  void OnResearchDone(TechTreeModel::TechTreeResearchType researchType, bool shouldPlaySound,
                      bool shouldOpenExplanationPopup);
  engine::RectTransform* FirstTableBuyButton() const { return FirstItem(0); }
  engine::RectTransform* FirstBenchBuyButton() const { return FirstItem(1); }
  engine::RectTransform* FirstLightBuyButton() const { return FirstItem(3); }

  // The entries of a tab, in list order.
  static std::vector<const VisualSettings::PropInfo*> EntriesOfTab(int tab);
  // The items of a tab's list, in order; a list not made yet is made first.
  std::vector<PropItemRenderer*> ItemsOfTab(int tab) const;

  // Builds the panel, its tabs and lists on the canvas object; hidden until OnOpen.
  static PropShopController& Create(engine::UiContext& ui, engine::Object& canvasObject);

 protected:
  void OnDestroy() override { subscriptions_.clear(); }

 private:
  void HandleTabChange(int tabIndex);
  engine::Handle<engine::ScrollRect>& PropList(int tab);
  engine::Handle<engine::RectTransform>& ScrollView(int tab);
  const engine::Handle<engine::RectTransform>& ScrollView(int tab) const {
    return const_cast<PropShopController*>(this)->ScrollView(tab);
  }
  void BuildList(int tab);
  // The lists are made when first needed: when the shop opens or their items are asked for.
  void EnsureList(int tab) const;
  std::vector<PropItemRenderer*> ItemsIn(int tab) const;
  engine::RectTransform* FirstItem(int tab) const;
  PropItemRenderer& CreateItem(int tab, const VisualSettings::PropInfo& info);
  int specialQuestProps_ = 0;
  std::array<bool, TabCount> listBuilt_{};
  std::vector<engine::Subscription> subscriptions_;
};
