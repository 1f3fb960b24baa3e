#pragma once

#include <array>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "game/core/TavernData.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
class RawImage;
class Text;
}  // namespace engine

// The guard screen: the guard's figure, name and salary, a button per level of helmet, body armour
// and weapon (levels are bought once, then switched freely), the prices of the levels not owned, the
// chances against the three threats, and dismissal.
class GuardInfoPopup : public Popup {
 public:
  enum class Piece { Helmet, BodyArmor, Weapon };
  static constexpr int Levels = 4;

  engine::Handle<engine::Text> nameLabel;
  engine::Handle<engine::Text> salaryLabel;
  engine::Handle<engine::RawImage> renderImage;
  std::array<engine::Handle<engine::Button>, Levels> helmets;
  std::array<engine::Handle<engine::Button>, Levels> armors;
  std::array<engine::Handle<engine::Button>, Levels> weapons;
  engine::Handle<engine::Text> threatLowLabel;
  engine::Handle<engine::Text> threatMediumLabel;
  engine::Handle<engine::Text> threatHighLabel;
  std::array<engine::Handle<engine::Text>, Levels> helmetPrices;
  std::array<engine::Handle<engine::Text>, Levels> armorPrices;
  std::array<engine::Handle<engine::Text>, Levels> weaponPrices;
  engine::Handle<engine::Button> dismissButton;
  // The guard shown, as the roster last had it; the roster's record is found again by its id.
  TavernData::GuardInfo info;

  void Init(TavernData::GuardInfo& guardInfo);
  void Refresh(const TavernData::GuardInfo& guardInfo);
  void RefreshPrices();
  void RefreshChancesLabels();
  void OnHelmetSelect(int id);
  void OnArmorSelect(int id);
  void OnWeaponSelect(int id);
  void OnDismissClick();

  // The chances in percent of defending against a medium and a high threat at a guard power.
  static int MediumThreatChance(int power);
  static int HighThreatChance(int power);
  static int Price(Piece piece, int level);
  // The tint of a piece's picture at a level: level 0 (none) faint, then bronze, steel and gold.
  static engine::Color LevelTint(int level);

 protected:
  void OnDestroy() override;

 private:
  void Select(Piece piece, int id);
  TavernData::GuardInfo* Record() const;

  engine::Subscription moneyChanged_;
};
