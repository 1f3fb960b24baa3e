#pragma once

#include <array>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/MusicianSchedule.h"
#include "game/staff/IStaffScene.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

// One band choice of the booking screen: its picture, name, songs, benefits and daily cost.
class BandRenderer : public engine::Component {
 public:
  engine::Handle<engine::Image> iconBg;
  engine::Handle<engine::Image> icon;
  engine::Handle<engine::Image> iconFg;
  engine::Handle<engine::Text> title;
  engine::Handle<engine::Text> numberOfSongsLabel;
  engine::Handle<engine::Text> benefitsLabel;
  engine::Handle<engine::Text> costLabel;
  engine::Handle<engine::Text> selectedLabel;
  engine::Handle<engine::Button> selectButton;
  ::BandType bandType = ::BandType::None;
  std::function<void(::BandType)> onSelect;

  void Refresh(::BandType type, MusicianClothesColor color, bool isSelected,
               std::function<void(::BandType)> onSelectCallback);
  void OnSelectClick();
};

// The booking screen of one band podium: five choices from no band to the full band. A booking costs
// nothing now; the band plays from the next day on and is charged at every day start.
class MusiciansPopup : public Popup {
 public:
  std::array<engine::Handle<BandRenderer>, 5> bandRenderers;
  engine::Handle<engine::Text> warningText;
  StaffSceneRef tavernController;
  int podiumId = 0;

  void Setup(IStaffScene* controller, int podium);
  void Refresh();
  void OnBandSelected(::BandType type);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscription languageChanged_;
};
