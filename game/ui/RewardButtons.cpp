/*
 * Builds the HUD's reward column and a separate coin button above the popups, and carries out
 * their clicks. A click goes to the button's own request, either through the yes/no video dialog
 * or directly, and hands it a static completion function. That function grants the coins or speeds
 * up the game, reaching the tavern, the HUD and the popups through their global instances.
 * BuildRewardButtons wires all of this up, and AdNetworkOnly then keeps the two icon buttons in
 * step with the ad network.
 */
#include "game/ui/RewardButtons.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/core/TavernModel.h"
#include "game/publisher/ButtonPanel.h"
#include "game/publisher/PublisherPlatform.h"
#include "game/publisher/RewardRequest.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/HireContol.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/Tooltips.h"
#include "game/ui/UiBuild.h"
#include "game/ui/UiController.h"

namespace {

using engine::Vec2;

constexpr int kRewardCoins = 1000;
// Above the popups, below the fade.
constexpr int kOverlaySortingOrder = 500;

// The anchor doubles as the pivot, so `position` runs from a point of the parent to the same point
// of the rect. With anchor (0, 1) that is top-left to top-left, and a negative y moves down. A
// caller that wants another pivot must set it after this call.
engine::RectTransform& Place(engine::RectTransform& r, Vec2 anchor, Vec2 position, Vec2 size) {
  r.SetAnchors(anchor, anchor);
  r.set_pivot(anchor);
  r.set_anchoredPosition(position);
  r.set_sizeDelta(size);
  return r;
}

// Reward needs a `btn` handle, as the RewardButton classes have; setting it here spares Start the
// lookup. The icons are 96 wide, so x values of 0 and 106 leave a gap of 10.
template <class Reward>
engine::Object& IconReward(engine::Object& parent, const char* name, const char* sprite,
                           const char* tooltipKey, float x) {
  engine::Button& b = UiBuild::IconButton(parent, name, sprite);
  Place(b.rectTransform(), Vec2(0, 1), Vec2(x, 0), Vec2(96, 96));
  b.object().AddComponent<Quillnote>().infoLocalizationKey = tooltipKey;
  b.object().AddComponent<Reward>().btn = engine::Handle<engine::Button>(&b);
  return b.object();
}

}  // namespace

// Static, so it runs without any button. The two steps are independent: without a tavern no coins
// are added, but the message still closes. The cast goes by type, so a popup of another kind on
// top stays open.
void AddMoney::Instance_OnADComplete2() {
  if (TavernModel* tavern = TavernModel::I()) tavern->ChangeMoney(kRewardCoins, SummaryItem::Bonuses);
  // The reward answers the not-enough-money message: it goes with the coins.
  if (PopupOpener* opener = PopupOpener::I)
    if (auto* message = dynamic_cast<MessagePopup*>(opener->GetPopupOnTop())) message->Close();
}

// The request exists from construction on, which lets request() dereference it unchecked.
RewardButton::RewardButton() : request_(std::make_unique<RewardRequest>()) {}

// Defined here because the header only declares RewardRequest, and unique_ptr needs the complete
// type to delete it.
RewardButton::~RewardButton() = default;

void RewardButton::Start() {
  // A button assigned by the builder wins; otherwise the one on the same object is used. With
  // neither, nothing is subscribed.
  if (!btn) btn = engine::Handle<engine::Button>(GetComponent<engine::Button>());
  if (engine::Button* button = btn.get()) {
    // The handler holds a handle instead of `this`, so a click that comes after the component is
    // gone does nothing.
    engine::Handle<RewardButton> self(this);
    click_ = button->onClick().Subscribe([self] {
      if (RewardButton* b = self.get()) b->OnClick();
    });
  }
}

// The answer comes after this function has returned, so both callbacks look the button up again
// through the handle. Yes asks for the video and names the completion; No cancels the request.
void AddMoney::OnClick() {
  engine::Handle<AddMoney> self(this);
  PopupUtility::OpenWatchVideoPopup(
      "watchVideo_add1000Coins",
      [self] {
        if (AddMoney* b = self.get()) b->request().Ask(&AddMoney::Instance_OnADComplete2);
      },
      [self] {
        if (AddMoney* b = self.get()) b->request().Cancel();
      });
}

void AddSpped::OnClick() {
  engine::Handle<AddSpped> self(this);
  PopupUtility::OpenWatchVideoPopup(
      "watchVideo_skipToday",
      [self] {
        if (AddSpped* b = self.get()) b->request().Ask(&AddSpped::Instance_OnADComplete3);
      },
      [self] {
        if (AddSpped* b = self.get()) b->request().Cancel();
      });
}

void AddSpped::Instance_OnADComplete3() {
  if (UiController* hud = UiController::I) hud->QuickGame();
}

// The button is found through ButtonPanel because a static function has no component of its own to
// hide.
void AddMoneyOther::Instance_OnADComplete2() {
  if (engine::Object* button = ButtonPanel::AddMoney.get()) button->SetActive(false);
  AddMoney::Instance_OnADComplete2();
}

void AddMoneyOther::OnClick() {
  request().Ask(&AddMoneyOther::Instance_OnADComplete2);
}

// Sits on the group and not on the buttons, so hiding them doesn't stop this check. Comparing with
// activeSelf first limits SetActive to real changes, though the check runs every frame.
void AdNetworkOnly::LateUpdate() {
  const bool network = PublisherPlatform::Current().hasAdNetwork();
  for (const engine::Handle<engine::Object>& handle : objects)
    if (engine::Object* o = handle.get(); o && o->activeSelf() != network) o->SetActive(network);
}

void BuildRewardButtons(engine::Object& hudRoot, HudSceneRef tavern) {
  engine::Runtime& runtime = hudRoot.runtime();
  engine::Object& group = runtime.CreateObject("RewardButtons", &hudRoot);
  // Below the warning list on the left edge.
  Place(group.AddComponent<engine::RectTransform>(), Vec2(0, 1), Vec2(16, -470), Vec2(260, 420));
  auto& network = group.AddComponent<AdNetworkOnly>();
  network.objects.emplace_back(
      &IconReward<AddMoney>(group, "AddMoneyButton", "icon/gift", "watchVideo_add1000Coins", 0));
  network.objects.emplace_back(
      &IconReward<AddSpped>(group, "AddSpeedButton", "icon/forward", "watchVideo_skipToday", 106));

  group.AddComponent<AddHire>();
  auto& unlocks = group.AddComponent<HireContol>();
  unlocks.scene = std::move(tavern);
  const std::array<const char*, 3> names = {"HireWaitressButton", "HireChefButton", "HireBartenderButton"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    engine::Button& b = UiBuild::Button(group, names[i], "", 24);
    // The rows start at -106, -206 and -306; at 90 high they leave gaps of 10, and the last ends
    // at -396, inside the group's 420.
    Place(b.rectTransform(), Vec2(0, 1), Vec2(0, -106.0f - 100.0f * static_cast<float>(i)), Vec2(250, 90));
    engine::Handle<HireContol> h(&unlocks);
    // The index links the button's name, its action and its slots in `unlocks`, so a change to the
    // order of `names` must be made here too.
    b.object().AddComponent<ClickBinding>(b, [h, i] {
      HireContol* u = h.get();
      if (!u) return;
      if (i == 0) u->AddHires();
      if (i == 1) u->AddChef();
      if (i == 2) u->AddBartender();
    });
    unlocks.GG[i] = engine::Handle<engine::Object>(&b.object());
    unlocks.text[i] = engine::Handle<engine::Text>(b.GetComponentInChildren<engine::Text>(true));
    b.object().SetActive(false);
  }
  // Called only after the scene and all three slots are filled.
  unlocks.Refresh();

  engine::Canvas& overlay =
      engine::UiControls::CreateCanvas(runtime, UiBuild::Context(), "RewardCanvas", kOverlaySortingOrder);
  overlay.set_minimumSize(Vec2(1660, 1080));
  engine::Button& coins = UiBuild::Button(overlay.object(), "AddMoneyVideoButton", "", 30);
  // Under the message's panel (960 by 520, in the middle).
  Place(coins.rectTransform(), Vec2(0.5f, 0.5f), Vec2(0, -300), Vec2(620, 96));
  // Place has put the pivot in the middle; moving it to the top edge makes -300 the button's top,
  // 40 below the panel's bottom at -260.
  coins.rectTransform().set_pivot(Vec2(0.5f, 1));
  coins.GetComponentInChildren<engine::Text>(true)->object().AddComponent<LocalizedLabel>(
      "watchVideo_add1000Coins");
  coins.object().AddComponent<AddMoneyOther>().btn = engine::Handle<engine::Button>(&coins);
  coins.object().SetActive(false);
  // AddMoneyOther's completion hides the button through this handle.
  ButtonPanel::AddMoney = engine::Handle<engine::Object>(&coins.object());
}
