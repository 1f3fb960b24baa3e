#pragma once

// The hotel's screens: the room screen (the star checklist, one price row per bed with arrows that
// repeat while held, the nightly total) and the explanation of how the hotel works.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/ui/EventData.h"
#include "game/core/RoomData.h"
#include "game/core/TavernData.h"
#include "game/ui/Popup.h"

namespace engine {
class Image;
class Object;
struct Prefab;
class Text;
}  // namespace engine
class Quillnote;

class RoomInfoPopup : public Popup {
 public:
  // Enough rows for every bed a room without an error holds; a room with more shows the first five.
  static constexpr int BedRows = 5;
  static constexpr int StarLevels = 5;
  static constexpr int RequirementRows = 5;
  using Row = std::array<engine::Handle<engine::Text>, RequirementRows>;
  using Marks = std::array<engine::Handle<engine::Image>, RequirementRows>;

  engine::Handle<engine::Text> totalPriceLabel;
  Row requirementLabels1Star, requirementLabels2Star, requirementLabels3Star, requirementLabels4Star,
      requirementLabels5Star;
  Marks requirementCheckmark1Star, requirementCheckmark2Star, requirementCheckmark3Star,
      requirementCheckmark4Star, requirementCheckmark5Star;
  std::array<engine::Handle<engine::Object>, BedRows> bedRenderers;
  std::array<engine::Handle<engine::Image>, BedRows> bedIcons;
  std::array<engine::Handle<engine::Text>, BedRows> bedPriceLabels;
  std::array<engine::Handle<Quillnote>, BedRows> tooltipMessages;
  ::RoomData roomData;
  std::vector<PropState> bedsList;

  void Init(const ::RoomData& room);
  void IncreasePrice(int index) { ChangePrice(index, Increment()); }
  void DecreasePrice(int index) { ChangePrice(index, -Increment()); }
  // 10 while a Control key is held, else 1.
  int Increment() const;
  void ChangePrice(int index, int increment);
  void RefreshBedPrices();
  void RefreshTotalCostLabel();

  // Whether row `row` of star level `stars` (1 to 5) holds for the room.
  static bool IsRequirementMet(const ::RoomData& room, int stars, int row);
  Row& RequirementLabels(int stars);
  Marks& RequirementCheckmarks(int stars);
};

// A price arrow of a bed row: one step when pressed, then repeats while held, faster the longer.
// Runs on real time, so it works while the game is paused.
class PriceChangeButton : public engine::Component,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler {
 public:
  engine::Handle<RoomInfoPopup> roomInfoPopup;
  int index = 0;
  // Below 0 lowers the price, else raises it.
  int increment = 1;
  bool isDown = false;
  float timer = 0;
  float counter = 0;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

 protected:
  void Update() override;

 private:
  void Step();
};

class HotelExplainPopup : public Popup {
 public:
  engine::Handle<engine::Text> topLabel;

  void Setup(bool isUnlocked);
};

namespace HotelScreens {
const engine::Prefab& RoomInfoPopupTemplate();
const engine::Prefab& HotelExplainPopupTemplate();
}  // namespace HotelScreens
