#pragma once

// The three staff unlocks of the HUD: a waitress, a chef and a bartender of level 9, each earned by
// three completed rewarded videos. Every completion counts one ("HireTime1".."HireTime3"); at the third
// the hire screen opens with the gold candidate in its first slot, and each later press reopens it
// without a video until that candidate is hired ("Hire1".."Hire3" becomes 1) and the button goes.
// The buttons show only where an ad network is bound.

#include <array>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/TavernData.h"
#include "game/ui/IHudScene.h"

namespace engine {
class Object;
class Text;
}  // namespace engine
class RewardRequest;

class HireContol : public engine::Component {
 public:
  static inline engine::Handle<HireContol> instance;
  static constexpr int kVideosNeeded = 3;

  HireContol();
  ~HireContol() override;

  // Index 0 the waitress, 1 the chef, 2 the bartender.
  std::array<engine::Handle<engine::Object>, 3> GG;
  std::array<engine::Handle<engine::Text>, 3> text;
  // Where the hire screen of an unlock opens.
  HudSceneRef scene;

  // The button handlers.
  void AddHires();
  void AddBartender();
  void AddChef();
  // Writes the three labels from the counts, in the player's language.
  void Refresh();
  // The hire screen took the gold candidate of that type.
  void HideButton(TavernData::StaffType type);
  // The label of a count: the type's name over "Video n/3" in the player's language.
  static std::string LabelText(TavernData::StaffType type, int count);
  // The count and the used mark of an unlock, as the preferences hold them; a count outside 0..3
  // (a damaged file) reads as the nearest of them.
  static int Count(TavernData::StaffType type);
  static bool Used(TavernData::StaffType type);

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Press(int index);
  // The completed video of each unlock: the waitress's, the bartender's, the chef's.
  void Instance_OnADSendStimulate();
  void Instance_OnADSendStimulate1();
  void Instance_OnADSendStimulate2();
  void OnVideo(int index);
  void Unlock(int index);
  void RefreshLabel(int index);

  std::array<std::unique_ptr<RewardRequest>, 3> requests_;
  std::array<bool, 3> used_{};
  engine::Subscription languageChanged_;
};
