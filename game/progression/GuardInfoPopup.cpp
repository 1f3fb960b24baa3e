/*
 * Fills the guard screen from one guard and carries out purchases, equipment changes and dismissal
 * on the staff roster. The popup keeps a copy of the guard in info for display, while changes go
 * to the roster's record, found again by id for each choice. Select is the one path for all three
 * pieces: check ownership, pay if needed, equip, then Refresh copies the record back and redraws
 * everything. Money changes redraw only the prices, through a subscription that Init makes and
 * OnDestroy drops.
 */
#include "game/progression/GuardInfoPopup.h"

#include <algorithm>
#include <string>

#include "engine/core/Object.h"
#include "engine/io/Format.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/Economy.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffModel.h"
#include "game/core/TavernModel.h"
#include "game/core/VisualSettings.h"
#include "game/progression/Guard2DRenderer.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/SoundManager.h"

namespace {

using Piece = GuardInfoPopup::Piece;

// Returns a reference, so Select can write the worn level straight into the record. Weapon leaves
// the switch and shares the final return, which gives every path a result.
int& Equipped(TavernData::GuardInfo& guard, Piece piece) {
  switch (piece) {
    case Piece::Helmet:
      return guard.Helmet;
    case Piece::BodyArmor:
      return guard.BodyArmor;
    case Piece::Weapon:
      break;
  }
  return guard.Weapon;
}

// The list may hold fewer entries than there are levels, so check its size before indexing.
std::vector<bool>& Bought(TavernData::GuardInfo& guard, Piece piece) {
  switch (piece) {
    case Piece::Helmet:
      return guard.IsHelmetBought;
    case Piece::BodyArmor:
      return guard.IsBodyArmorBought;
    case Piece::Weapon:
      break;
  }
  return guard.IsWeaponBought;
}

// Level 0 is the guard without the piece, owned from the start.
bool IsOwned(TavernData::GuardInfo& guard, Piece piece, int level) {
  // A level past the end of the list counts as not bought: with 2 entries, level 3 is not owned
  // and nothing is read out of bounds.
  const std::vector<bool>& bought = Bought(guard, piece);
  return level == 0 || (level < static_cast<int>(bought.size()) && bought[static_cast<std::size_t>(level)]);
}

// Changes only the alpha of the button's state colours and keeps their hues. The worn level is
// fully opaque; the others sit at 0.5 and rise to 0.85 when highlighted.
void SetAlphas(engine::Button* button, bool equipped) {
  if (!button) return;
  engine::Selectable::ColorBlock colors = button->colors();
  colors.normalColor.a = equipped ? 1.0f : 0.5f;
  colors.highlightedColor.a = equipped ? 1.0f : 0.85f;
  button->set_colors(colors);
}

std::string ChanceText(const char* key, const std::string& value) {
  return engine::Format(LocalizationModel::GetText(key), value);
}

}  // namespace

// Rises in a straight line from 0 at power 0 to 100 at power 3, and stays there above it. Power 1
// gives -2/3 + 1, a third, shown as 33; power 2 gives 67. The clamp keeps a negative power at 0.
int GuardInfoPopup::MediumThreatChance(int power) {
  const float share = std::clamp(static_cast<float>(std::min(0, power - 3)) / 3.0f, -1.0f, 0.0f) + 1.0f;
  return engine::Mathf::RoundToInt(100.0f * share);
}

// The same ramp over a longer range: 0 up to power 3 and 100 from power 27. Power 15 gives -12/24
// + 1, a half, so 50.
int GuardInfoPopup::HighThreatChance(int power) {
  const float share = std::clamp(static_cast<float>(std::min(0, power - 27)) / 24.0f, -1.0f, 0.0f) + 1.0f;
  return engine::Mathf::RoundToInt(100.0f * share);
}

// The range check protects the table lookups below; a level outside 0 to 3 costs 0.
int GuardInfoPopup::Price(Piece piece, int level) {
  if (level < 0 || level >= Levels) return 0;
  const auto l = static_cast<std::size_t>(level);
  switch (piece) {
    case Piece::Helmet:
      return Economy::HelmetPrices[l];
    case Piece::BodyArmor:
      return Economy::BodyArmorPrices[l];
    case Piece::Weapon:
      break;
  }
  return Economy::WeaponPrices[l];
}

engine::Color GuardInfoPopup::LevelTint(int level) {
  switch (level) {
    case 1:
      return engine::Color(0.93f, 0.66f, 0.42f, 1.0f);
    case 2:
      return engine::Color(0.86f, 0.92f, 1.0f, 1.0f);
    case 3:
      return engine::Color(1.0f, 0.86f, 0.3f, 1.0f);
    default:
      return engine::Color(0.5f, 0.45f, 0.4f, 0.35f);
  }
}

// Points at the roster's own record, not at the copy in info, or is null when the guard has left
// the roster. Do not keep the pointer: removing guards from the list can invalidate it.
TavernData::GuardInfo* GuardInfoPopup::Record() const {
  StaffModel* model = StaffModel::I();
  if (!model) return nullptr;
  auto it = std::find_if(model->GuardInfos.begin(), model->GuardInfos.end(),
                         [this](const TavernData::GuardInfo& g) { return g.Id == info.Id; });
  return it == model->GuardInfos.end() ? nullptr : &*it;
}

// The first Refresh sets info before the subscription exists, so a money event never prices an
// empty guard.
void GuardInfoPopup::Init(TavernData::GuardInfo& guardInfo) {
  Refresh(guardInfo);
  if (TavernModel* tavern = TavernModel::I())
    moneyChanged_ = tavern->OnMoneyChanged.Subscribe([this] { RefreshPrices(); });
}

void GuardInfoPopup::OnDestroy() {
  // The callback holds a bare this, so it must be dropped before the popup goes away.
  moneyChanged_ = {};
  Popup::OnDestroy();
}

void GuardInfoPopup::Refresh(const TavernData::GuardInfo& guardInfo) {
  // Copied first, because everything below, RefreshPrices and RefreshChancesLabels included, reads
  // info and not the argument.
  info = guardInfo;
  if (Guard2DRenderer* renderer = Guard2DRenderer::I) {
    // The picture is the renderer's shared texture, redrawn in place for this guard, unlike the
    // tiles, which hold a texture each.
    renderer->SetModularCharacterInfo(info);
    if (auto* image = renderImage.get()) image->set_renderTexture(renderer->renderTexture.get());
  }
  if (auto* label = nameLabel.get()) label->set_text(info.Name);
  if (auto* label = salaryLabel.get())
    label->set_text(engine::Format("<color=#B0B0B0>{0} </color>{1}",
                                   LocalizationModel::GetText("staff_salary"), info.Salary) +
                    "<sprite index=0>");
  for (int level = 0; level < Levels; ++level) {
    const auto l = static_cast<std::size_t>(level);
    SetAlphas(helmets[l].get(), info.Helmet == level);
    SetAlphas(armors[l].get(), info.BodyArmor == level);
    SetAlphas(weapons[l].get(), info.Weapon == level);
  }
  RefreshPrices();
  RefreshChancesLabels();
}

void GuardInfoPopup::RefreshPrices() {
  const TavernModel* tavern = TavernModel::I();
  const VisualSettings* visuals = VisualSettings::I();
  // Without a tavern the money counts as 0, so every price above 0 shows as too dear.
  const int money = tavern ? tavern->GetMoney() : 0;
  const auto fill = [&](std::array<engine::Handle<engine::Text>, Levels>& texts, Piece piece) {
    for (int level = 0; level < Levels; ++level) {
      engine::Text* text = texts[static_cast<std::size_t>(level)].get();
      if (!text) continue;
      const bool owned = IsOwned(info, piece, level);
      // The text is hidden for an owned level, so level 0 never shows a price. The state is
      // switched only when it differs.
      if (text->object().activeSelf() == owned) text->object().SetActive(!owned);
      if (owned) continue;
      const int price = Price(piece, level);
      text->set_text(std::to_string(price) + "<sprite index=0>");
      // Strictly less, the same test as in Select: with 100 in hand a price of 100 is still
      // affordable and not red.
      if (visuals) text->set_color(money < price ? visuals->Red : visuals->BuyGoldColor);
    }
  };
  fill(helmetPrices, Piece::Helmet);
  fill(armorPrices, Piece::BodyArmor);
  fill(weaponPrices, Piece::Weapon);
}

void GuardInfoPopup::RefreshChancesLabels() {
  // Power comes from the copy in info, so info must be refreshed before this after a change of
  // equipment. The low threat is fixed at 100%.
  const int power = info.GetPower();
  if (auto* label = threatLowLabel.get()) label->set_text(ChanceText("guardInfoPopup_lowThreat", "100%"));
  if (auto* label = threatMediumLabel.get())
    label->set_text(
        ChanceText("guardInfoPopup_mediumThreat", engine::Format("{0}%", MediumThreatChance(power))));
  if (auto* label = threatHighLabel.get())
    label->set_text(ChanceText("guardInfoPopup_highThreat", engine::Format("{0}%", HighThreatChance(power))));
}

void GuardInfoPopup::OnHelmetSelect(int id) {
  Select(Piece::Helmet, id);
}

void GuardInfoPopup::OnArmorSelect(int id) {
  Select(Piece::BodyArmor, id);
}

void GuardInfoPopup::OnWeaponSelect(int id) {
  Select(Piece::Weapon, id);
}

void GuardInfoPopup::Select(Piece piece, int id) {
  if (id < 0 || id >= Levels) return;
  TavernData::GuardInfo* guard = Record();
  if (!guard) return;
  // Payment happens only for a level not yet owned; going back to a bought level, or to level 0,
  // is free. Too little money leaves the record untouched.
  if (!IsOwned(*guard, piece, id)) {
    const int price = Price(piece, id);
    TavernModel* tavern = TavernModel::I();
    if (!tavern || tavern->GetMoney() < price) {
      PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                     LocalizationModel::GetText("guardInfoPopup_noMoneyForEquipment"), true);
      return;
    }
    tavern->ChangeMoney(-price, TavernData::SummaryItem::Purchases);
    std::vector<bool>& bought = Bought(*guard, piece);
    // Grown to one entry per level before the write, as the list may be shorter than id; the new
    // entries start as not bought.
    if (bought.size() < static_cast<std::size_t>(Levels)) bought.resize(Levels, false);
    bought[static_cast<std::size_t>(id)] = true;
  }
  Equipped(*guard, piece) = id;
  Refresh(*guard);
  // Needs no null check: Record found the guard, so the model exists. It is told after the record
  // and this screen are both up to date.
  StaffModel::I()->OnStaffUpdated();
  switch (piece) {
    case Piece::Helmet:
      SoundManager::PlayHelmetSelect();
      break;
    case Piece::BodyArmor:
      SoundManager::PlayArmorSelect();
      break;
    case Piece::Weapon:
      SoundManager::PlayWeaponSelect();
      break;
  }
}

void GuardInfoPopup::OnDismissClick() {
  PopupOpener* opener = PopupOpener::I;
  auto* dialog =
      opener ? dynamic_cast<AreYouSurePopup*>(opener->OpenPopup(PopupTemplates::AreYouSurePopup())) : nullptr;
  if (!dialog) return;
  // The id is copied and the popup held by handle, because the answer comes later, when this popup
  // may be gone. The guard is then still removed, and only the closing is skipped.
  const int id = info.Id;
  dialog->Setup(
      LocalizationModel::GetText("guardInfoPopup_fire"), [self = engine::Handle<GuardInfoPopup>(this), id] {
        if (StaffModel* model = StaffModel::I()) {
          std::erase_if(model->GuardInfos, [id](const TavernData::GuardInfo& g) { return g.Id == id; });
          model->OnStaffUpdated();
        }
        if (GuardInfoPopup* popup = self.get()) popup->Close();
      });
}
