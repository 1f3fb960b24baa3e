#include "tests/game/whole/SoakFixture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "engine/input/KeyCode.h"
#include "engine/io/Json.h"
#include "engine/ui/RectTransform.h"
#include "game/building/StructureShopController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/service/BarController.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffSettings.h"
#include "game/core/TechTreeModel.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/UiController.h"

namespace soak {

namespace {

// Buttons of the heads-up display a player presses in normal play. The pause menu is left out: its
// exit and load leave the tavern (the soak loads on its own, through the same screens' code).
constexpr std::array kHudButtons = {
    "StaffButton",     "QuestsButton", "KitchenMenuButton", "HotelButton",
    "StatsButton",     "EventButton",  "UpgradeButton",     "FloorUpButton",
    "FloorDownButton", "BuildButton",  "DinningRoomButton", "BackButton",
    "PauseButton",     "PlayButton",   "FastForwardButton", "StartNextDayButton"};

// Buttons that leave the game or open a link outside it.
bool LeavesTheGame(const std::string& name) {
  for (const char* word :
       {"Exit", "Discord", "QQ", "LoadGame", "NewGame", "MainMenu", "Quit", "Link", "Url", "Privacy"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

// The document a load is expected to give back: the same, except that a loaded quest is no longer new
// (the board plays its glow only for tasks made since the last day start, never after a load).
std::string AsLoaded(const std::string& saved) {
  engine::ordered_json document = engine::ordered_json::parse(saved);
  for (auto& [key, model] : document.items()) {
    if (key.rfind("QuestsModel", 0) != 0 || !model.is_object() || !model.contains("ActiveQuests")) continue;
    if (!model["ActiveQuests"].is_array()) continue;
    for (auto& task : model["ActiveQuests"])
      if (task.is_object() && task.contains("IsNew")) task["IsNew"] = false;
  }
  return document.dump() + "\n";
}

std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at])
    ++at;
  const std::size_t from = at > 80 ? at - 80 : 0;
  return "saved:  ..." + a.substr(from, 200) + "\nloaded: ..." + b.substr(from, 200);
}

}  // namespace

void SoakTest::StepFrame(double) {
  testsupport::SettleSearches(runtime);
  runtime.Frame(frameSeconds_);
  // A climb lasts a few frames, mostly within a wait: it is looked for in every frame.
  const TavernController* hub = TavernController::tavernController.get();
  if (hub && !hub->InstantiatedStairs.empty() && !done_.count("goal: climbed stairs")) {
    for (const AiAgentBase* agent : runtime.FindObjectsOfType<AiAgentBase>())
      if (agent->isClimbingStairs) ++done_["goal: climbed stairs"];
  }
}

std::string SoakTest::Replay() const {
  std::ostringstream out;
  out << "replay: scripts/soak --seed " << seed_ << (researched_ ? " --researched" : "")
      << " (actions so far, by frame):\n";
  for (const Action& a : actions_)
    out << "  " << a.frame << " " << a.what << "\n";
  return out.str();
}

void SoakTest::Refresh() {
  tavern = TavernController::tavernController.get();
  if (!tavern) return;
  raycast = tavern->raycastController.get();
  camera = runtime.renderScene().mainCamera();
  movement = tavern->propMovementController.get();
  shop = runtime.FindObjectOfType<PropShopController>(true);
}

bool SoakTest::Reachable(const engine::Object& element) const {
  if (!element.activeInHierarchy() || !element.GetComponent<engine::RectTransform>()) return false;
  const engine::Object* top = TopElementAt(testsupport::SceneTest::ScreenOf(element));
  for (const engine::Transform* t = top ? &top->transform() : nullptr; t; t = t->parent())
    if (&t->object() == &element) return true;
  return false;
}

bool SoakTest::ClickIfReachable(const engine::Object& element) {
  if (!Reachable(element)) return false;
  ClickAt(testsupport::SceneTest::ScreenOf(element));
  return true;
}

bool SoakTest::ClickIfReachable(const std::string& name) {
  const engine::Object* o = runtime.Find(name);
  return o && ClickIfReachable(*o);
}

void SoakTest::CloseEveryPopup() {
  // As a player would: the top popup's close button, else whatever the popup offers to go on.
  for (int i = 0; i < 12 && Popups() > 0; ++i) {
    Popup* top = PopupOpener::I->GetPopupOnTop();
    bool clicked = false;
    for (const char* name :
         {"CloseButton", "NoButton", "CancelButton", "BackButton", "YesButton", "NextButton"}) {
      for (engine::Button* b : top->object().GetComponentsInChildren<engine::Button>()) {
        if (b->object().name() == name && ClickIfReachable(b->object())) {
          clicked = true;
          break;
        }
      }
      if (clicked) break;
    }
    if (!clicked) PopupOpener::I->ClosePopupOnTop();
    Frames(6);  // the closing animation
  }
}

void SoakTest::LeaveModes() {
  CloseEveryPopup();
  for (int i = 0; i < 3 && tavern && tavern->ActiveMode != TavernController::CameraMode::Normal; ++i) {
    if (!ClickIfReachable("BackButton")) TapKey(engine::KeyCode::Escape);
    Frames(8);
  }
}

void SoakTest::ChangeSpeed() {
  const char* buttons[] = {"PauseButton", "PlayButton", "FastForwardButton", "PlayButton",
                           "FastForwardButton"};
  const char* name = buttons[Pick(5)];
  Note(std::string("speed ") + name);
  ClickIfReachable(name);
}

void SoakTest::BuyProp() {
  if (tavern->ActiveMode != TavernController::CameraMode::DinningRoom) {
    LeaveModes();
    if (!ClickIfReachable("DinningRoomButton")) return;
    Settle();
  }
  const int tab = Pick(5);
  const std::vector<PropItemRenderer*> items = shop->ItemsOfTab(tab);
  if (items.empty()) return;
  PropItemRenderer* item = items[static_cast<std::size_t>(Pick(static_cast<int>(items.size())))];
  const VisualSettings::PropInfo& info = *item->propInfo;
  const auto spot = FreeSpot(info.Width, info.Height, Pick(4));
  Note("buy " + std::to_string(info.PrefabId) +
       (spot ? " at " + std::to_string(spot->x) + "," + std::to_string(spot->y) : " nowhere"));
  ClickIfReachable("Tab" + std::to_string(tab));
  if (!ClickIfReachable(item->object()) || !spot || !tavern->FakePropBeingMoved()) return;
  const Vec2 at = ScreenOfCell(spot->x, spot->y, info.Width, info.Height);
  MoveTo(at);
  MoveTo(at);
  ClickAt(at);
  ++done_["buy"];
}

void SoakTest::ClickPlacedProp(const char* actionButton) {
  if (tavern->ActiveMode != TavernController::CameraMode::DinningRoom) {
    LeaveModes();
    if (!ClickIfReachable("DinningRoomButton")) return;
    Settle();
  }
  // The preview of a purchase goes first, as a player's right click or Escape would take it.
  if (tavern->FakePropBeingMoved()) {
    TapKey(engine::KeyCode::Escape);
    Frames(2);
    if (tavern->ActiveMode != TavernController::CameraMode::DinningRoom) {
      ++done_["prop: escape left"];
      return;
    }
  }
  // A prop the player sees.
  std::vector<PropController*> props;
  for (PropController* prop : tavern->InstantiatedPropsList) {
    if (!prop || prop->Id == TavernModel::FakePropId) continue;
    const Vec2 at = ScreenOf(prop->transform().position());
    if (at.x > 100.0f && at.x < 1300.0f && at.y > 150.0f && at.y < 950.0f) props.push_back(prop);
  }
  if (props.empty()) {
    ++done_["prop: none in view"];
    return;
  }
  PropController* prop = props[static_cast<std::size_t>(Pick(static_cast<int>(props.size())))];
  Note(std::string(actionButton) + " on prop " + std::to_string(prop->Id));
  // Where the prop stands, unless the interface covers it there.
  const Vec2 p = ScreenOf(prop->transform().position());
  if (!OnPlayArea(p)) {
    ++done_["prop: covered"];
    return;
  }
  MoveTo(p);
  ClickAt(p);
  Frames(2);
  ++done_["prop picked"];
  if (!ClickIfReachable(actionButton)) return;
  ++done_[actionButton];
  Frames(2);
  if (auto* sure = Top<AreYouSurePopup>()) {
    const std::string answer = Chance(80) ? "YesButton" : "NoButton";
    for (engine::Button* b : sure->object().GetComponentsInChildren<engine::Button>()) {
      if (b->object().name() == answer && ClickIfReachable(b->object())) break;
    }
    Frames(6);
  }
}

std::vector<engine::Button*> SoakTest::TopPopupButtons(const std::string& name) const {
  std::vector<engine::Button*> found;
  Popup* top = PopupOpener::I ? PopupOpener::I->GetPopupOnTop() : nullptr;
  if (!top) return found;
  for (engine::Button* b : top->object().GetComponentsInChildren<engine::Button>())
    if (b->object().name() == name && b->interactable()) found.push_back(b);
  return found;
}

bool SoakTest::ClickOneOf(const std::vector<engine::Button*>& buttons) {
  if (buttons.empty()) return false;
  return ClickIfReachable(
      buttons[static_cast<std::size_t>(Pick(static_cast<int>(buttons.size())))]->object());
}

void SoakTest::HireSomeone() {
  LeaveModes();
  Note("hire");
  // The staff screen's empty card opens the hire screen; one of its candidates is hired.
  if (!ClickIfReachable("StaffButton")) return;
  Frames(6);
  if (!ClickOneOf(TopPopupButtons("AddButton"))) return;
  Frames(6);
  if (ClickOneOf(TopPopupButtons("HireButton"))) ++done_["hire"];
  Frames(6);
}

void SoakTest::OpenEmployeeCard() {
  LeaveModes();
  // The staff screen's card of an employee opens the details: the salary, or the fire button, which
  // asks first.
  if (!ClickIfReachable("StaffButton")) return;
  Frames(6);
  if (!ClickOneOf(TopPopupButtons("Background"))) return;
  Frames(6);
  if (Chance(30)) {
    Note("fire");
    if (!ClickOneOf(TopPopupButtons("FireButton"))) return;
    Frames(6);
    if (ClickOneOf(TopPopupButtons("YesButton"))) ++done_["fire"];
  } else {
    const char* button = Chance(50) ? "SalaryUp" : "SalaryDown";
    const int clicks = 1 + Pick(5);
    Note(std::string(button) + " x" + std::to_string(clicks));
    for (int i = 0; i < clicks; ++i)
      if (ClickOneOf(TopPopupButtons(button))) ++done_["salary"];
  }
  Frames(6);
}

void SoakTest::MoveProp() {
  if (tavern->ActiveMode != TavernController::CameraMode::DinningRoom) {
    LeaveModes();
    if (!ClickIfReachable("DinningRoomButton")) return;
    Settle();
  }
  if (tavern->FakePropBeingMoved()) {
    TapKey(engine::KeyCode::Escape);
    Frames(2);
    if (tavern->ActiveMode != TavernController::CameraMode::DinningRoom) return;
  }
  std::vector<PropController*> props;
  for (PropController* prop : tavern->InstantiatedPropsList) {
    if (!prop || prop->Id == TavernModel::FakePropId) continue;
    if (OnPlayArea(ScreenOf(prop->transform().position()))) props.push_back(prop);
  }
  if (props.empty()) return;
  PropController* prop = props[static_cast<std::size_t>(Pick(static_cast<int>(props.size())))];
  const PropState* state = TavernModel::I()->GetPropState(prop->Id);
  if (!state) return;
  const auto spot = FreeSpot(state->WorldWidth(), state->WorldHeight(), Pick(6));
  if (!spot) return;
  Note("move prop " + std::to_string(prop->Id) + " to " + std::to_string(spot->x) + "," +
       std::to_string(spot->y));
  // Pressed on the prop, dragged over the floor and let go, as a player moves furniture.
  Drag(ScreenOf(prop->transform().position()),
       ScreenOfCell(spot->x, spot->y, state->WorldWidth(), state->WorldHeight()));
  ++done_["move"];
}

void SoakTest::AnswerTopPopup() {
  Popup* top = PopupOpener::I ? PopupOpener::I->GetPopupOnTop() : nullptr;
  if (!top) return;
  std::vector<engine::Button*> buttons;
  for (engine::Button* b : top->object().GetComponentsInChildren<engine::Button>())
    if (!LeavesTheGame(b->object().name())) buttons.push_back(b);
  if (buttons.empty()) return;
  engine::Button* b = buttons[static_cast<std::size_t>(Pick(static_cast<int>(buttons.size())))];
  Note("popup button " + b->object().name());
  if (ClickIfReachable(b->object())) ++done_["popup button"];
  Frames(5);
}

void SoakTest::PressAnyButton() {
  std::vector<engine::Button*> buttons;
  for (engine::Button* b : runtime.FindObjectsOfType<engine::Button>())
    if (b->interactable() && !LeavesTheGame(b->object().name())) buttons.push_back(b);
  if (buttons.empty()) return;
  engine::Button* b = buttons[static_cast<std::size_t>(Pick(static_cast<int>(buttons.size())))];
  Note("button " + b->object().name());
  if (ClickIfReachable(b->object())) ++done_["any button"];
  Frames(3);
}

void SoakTest::PressHudButton() {
  const char* name = kHudButtons[static_cast<std::size_t>(Pick(static_cast<int>(kHudButtons.size())))];
  Note(std::string("hud ") + name);
  if (!ClickIfReachable(name)) return;
  ++done_["hud"];
  Frames(5);
  // What it opened is looked through: a few of its buttons, one after another.
  for (int i = Pick(4); i > 0; --i) {
    if (Popups() > 0)
      AnswerTopPopup();
    else
      PressAnyButton();
  }
}

void SoakTest::TapSomeKey() {
  using engine::KeyCode;
  // The speed keys, the quick pause, the floors, turning and deleting a held prop, and the menu key.
  const KeyCode keys[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Space,
                          KeyCode::R,      KeyCode::Delete, KeyCode::PageUp, KeyCode::PageDown,
                          KeyCode::Escape, KeyCode::Return};
  const KeyCode key = keys[Pick(static_cast<int>(std::size(keys)))];
  Note("key " + std::string(engine::KeyCodeName(key)));
  TapKey(key);
  Frames(5);
  ++done_["key"];
}

void SoakTest::EditStructure() {
  if (tavern->ActiveMode != TavernController::CameraMode::Build) {
    LeaveModes();
    if (!ClickIfReachable("BuildButton")) return;
    Settle();
  }
  auto* structures = runtime.FindObjectOfType<StructureShopController>();
  if (!structures) return;
  const int tab = Pick(3);
  ClickIfReachable("Tab" + std::to_string(tab));
  const std::vector<StructureItemRenderer*> items = structures->Items(tab);
  if (items.empty()) return;
  StructureItemRenderer* item = items[static_cast<std::size_t>(Pick(static_cast<int>(items.size())))];
  if (!ClickIfReachable(item->object())) return;
  // From a cell of the floor to another a few cells away, along one side or across.
  const GridController* grid = tavern->masterGridController->GetGrid(0);
  const glm::ivec2 from = grid->TileCoordinates(Pick(grid->TileCount()));
  const glm::ivec2 to = from + glm::ivec2(Pick(9) - 4, Pick(9) - 4);
  Note("structure tab " + std::to_string(tab) + " item " + item->object().name() + " from " +
       std::to_string(from.x) + "," + std::to_string(from.y) + " to " + std::to_string(to.x) + "," +
       std::to_string(to.y));
  Drag(ScreenOfCell(from.x, from.y, 1, 1), ScreenOfCell(to.x, to.y, 1, 1));
  ++done_["structure"];
}

void SoakTest::ClickOnBar() {
  LeaveModes();
  if (tavern->InstantiatedBars.empty()) return;
  BarController* bar = tavern->InstantiatedBars[static_cast<std::size_t>(
      Pick(static_cast<int>(tavern->InstantiatedBars.size())))];
  Note("bar " + std::to_string(bar->Id));
  const std::optional<Vec2> at = PointOn(bar->object(), false);
  if (!at) return;
  ClickAt(*at);
  Frames(8);
  ++done_["bar"];
  // The bar's shop: refills and prices.
  for (int i = 1 + Pick(4); i > 0; --i) {
    if (Popups() > 0)
      AnswerTopPopup();
    else
      PressAnyButton();
  }
}

void SoakTest::SaveAndLoad() {
  LeaveModes();
  Note("save and load");
  const std::string saved = AsLoaded(AllSavableModels::I->ToDocument());
  ASSERT_TRUE(AllSavableModels::I->Save(false, "soak")) << Replay();
  bool loaded = false;
  SaveLoadScreens::LoadAndOpenTavern(runtime, nullptr, AllSavableModels::CustomSaveLoadName("soak"), "soak",
                                     {}, [&loaded] { loaded = true; });
  ASSERT_TRUE(loaded) << Replay();
  // Both through the same JSON writer, so that only what they hold is compared.
  const std::string loadedBack = AsLoaded(AllSavableModels::I->ToDocument());
  ASSERT_TRUE(loadedBack == saved) << "the save read back differs\n"
                                   << FirstDifference(saved, loadedBack) << "\n"
                                   << Replay();
  Frames(15);  // the opening glide
  Refresh();
  ASSERT_NE(tavern, nullptr) << Replay();
  AllSavableModels::ReleaseRetired();
  ResyncBooks();
  ++done_["save and load"];
}

void SoakTest::WaitAWhile() {
  const int frames = 5 + Pick(60);
  Note("wait " + std::to_string(frames));
  Frames(frames);
}

// ---- the invariants ----------------------------------------------------------------------------

std::map<int, long long> SoakTest::Booked() const {
  std::map<int, long long> sums;
  for (const auto& day : StatsModel::I()->DayFinancialData) {
    long long& sum = sums[day.DateId];
    for (const auto& item : day.FinancialItems)
      sum += item.Value;
  }
  return sums;
}

void SoakTest::ResyncBooks() {
  moneySeen_ = TavernModel::I()->GetMoney();
  bookedSeen_ = Booked();
}

void SoakTest::ExpectMoneyOnlyWithBookings() {
  const std::map<int, long long> now = Booked();
  long long expected = moneySeen_;
  for (const auto& [date, sum] : now) {
    const auto before = bookedSeen_.find(date);
    expected += sum - (before == bookedSeen_.end() ? 0 : before->second);
  }
  EXPECT_EQ(TavernModel::I()->GetMoney(), expected) << "money moved without a booking\n" << Replay();
  ResyncBooks();
}

void SoakTest::ExpectPropsOnFreeCells() {
  // The prop the player holds may cross others until it is let go.
  if (movement->IsMovingProp && !tavern->FakePropBeingMoved()) return;
  std::set<std::tuple<int, int, int, int>> taken;
  for (const PropState& s : TavernModel::I()->PropStates) {
    if (s.Id == TavernModel::FakePropId) continue;
    const GridController* grid = tavern->masterGridController->GetGrid(s.Level);
    if (!grid || !grid->IsStateValid(s)) {
      ADD_FAILURE() << "prop " << s.Id << " leaves the grid of floor " << s.Level << "\n" << Replay();
      return;
    }
    const bool high = VisualSettings::I()->IsPlacedHigh(s.PrefabId);
    if (!high && movement->Geometry()->IsPropOverlappingWithAnyWall(s.Id)) {
      ADD_FAILURE() << "prop " << s.Id << " stands in a wall\n" << Replay();
      return;
    }
    if (high) continue;
    const int layer = s.PropType == TavernData::PropType::Carpet ? 1 : 0;
    for (int i = 0; i < s.WorldWidth(); ++i) {
      for (int j = 0; j < s.WorldHeight(); ++j) {
        if (!taken.emplace(s.Level, layer, s.X + i, s.Y + j).second) {
          ADD_FAILURE() << "prop " << s.Id << " shares cell " << s.X + i << ", " << s.Y + j << "\n"
                        << Replay();
          return;
        }
      }
    }
  }
}

void SoakTest::ExpectWalkersHaveARoute() {
  for (AiAgentBase* agent : runtime.FindObjectsOfType<AiAgentBase>()) {
    if (!agent->enabled() || agent->ReachedEndOfPath || !agent->GlobalDestination) continue;
    // On its way: a route being walked, a search under way, a climb, or the routine that retries an
    // unreachable target.
    const bool going = agent->IsDestinationRunning() || agent->isClimbingStairs || agent->PathPending() ||
                       !agent->remainingPath().empty();
    EXPECT_TRUE(going) << agent->object().name() << " has a destination but neither a route nor a retry\n"
                       << Replay();
  }
}

void SoakTest::ExpectFinitePositions() {
  for (AiAgentBase* agent : runtime.FindObjectsOfType<AiAgentBase>()) {
    const Vec3 p = agent->transform().position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
        << agent->object().name() << " stands at a position that is no number\n"
        << Replay();
  }
  for (PropController* prop : tavern->InstantiatedPropsList) {
    if (!prop) continue;
    const Vec3 p = prop->transform().position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
        << "prop " << prop->Id << " stands at a position that is no number\n"
        << Replay();
  }
}

void SoakTest::ExpectPopupsOnTheStack() {
  if (!PopupOpener::I || !PopupOpener::I->popupHolder) return;
  const auto& stack = PopupOpener::I->popupHolder->PopupStack;
  EXPECT_EQ(PopupOpener::I->NumberOfPopups(), static_cast<int>(stack.size())) << Replay();
  for (const auto& popup : stack)
    EXPECT_TRUE(popup) << "a popup on the stack is gone\n" << Replay();
}

void SoakTest::ExpectNoErrorLogged() {
  const std::size_t errors = engine::Log::ErrorCount();
  if (errors > errorsSeen_) {
    std::string logged;
    const std::vector<engine::LogRecord> records = engine::Log::Records();
    const std::size_t last = std::min(records.size(), errors - errorsSeen_ + 4);
    for (std::size_t i = records.size() - last; i < records.size(); ++i)
      logged += "  " + records[i].message + "\n";
    ADD_FAILURE() << "an error was logged:\n" << logged << Replay();
  }
  errorsSeen_ = errors;
}

void SoakTest::ExpectInvariants() {
  ASSERT_NE(TavernController::tavernController.get(), nullptr) << "the tavern went away\n" << Replay();
  Refresh();
  ExpectMoneyOnlyWithBookings();
  ExpectPropsOnFreeCells();
  ExpectWalkersHaveARoute();
  ExpectFinitePositions();
  ExpectPopupsOnTheStack();
  ExpectNoErrorLogged();
}

// ---- the run -----------------------------------------------------------------------------------

void SoakTest::Soak(std::uint32_t seed, int days, bool researched) {
  seed_ = seed;
  researched_ = researched;
  random_.seed(seed);
  runtime.SetRandom(std::make_unique<engine::Random>(seed));
  services.SetRandom(std::make_unique<engine::Random>(seed));
  if (researched) {
    beforeLoad = [] {
      // The upper storeys, the kitchen, parties, bands, adventures and the hotel.
      using T = TechTreeModel::TechTreeResearchType;
      for (T tech : {T::Kitchen, T::Events, T::Floor2, T::Floor3, T::Hotel, T::HotelMisc1, T::Bar2, T::Ale,
                     T::Wine, T::Musicians, T::Adventures})
        TechTreeModel::I()->ResearchedTechs.push_back(tech);
      // The first storey floored over the building ground's first rows, for stairs to lead to.
      for (float x = -32.0f; x <= -4.0f; x += 4.0f) {
        for (float z = -4.0f; z <= 4.0f; z += 4.0f) {
          TavernData::FloorData tile;
          tile.Position = Vec3(x, 4.02f, z);
          tile.FloorType = TavernData::FloorType::Wood;
          StructureModel::I()->FloorDataList.push_back(tile);
        }
      }
    };
    // A furnished hotel room in the west of the starting room, its door to the north and its window
    // in the south wall.
    StartWithPieces({{hotel::Structure::Wall, -26, -4},
                     {hotel::Structure::Wall, -24, -2},
                     {hotel::Structure::Door, -20, -2},
                     {hotel::Structure::Wall, -18, -4},
                     {hotel::Structure::Window, -24, -6}},
                    false, false);
    if (HasFatalFailure()) return;
    // The starting tables and benches stood where the room's walls now are, and where the stairs
    // will: the player sells them first.
    std::vector<int> inTheWay;
    for (const PropState& s : TavernModel::I()->PropStates)
      if (s.Id != TavernModel::FakePropId && s.PropType != TavernData::PropType::Bar)
        inTheWay.push_back(s.Id);
    for (int id : inTheWay)
      tavern->SellProp(id);
    Frame();
    Put(2012, -24, -4, 0, 3);
    Put(1100, -24, -4, 3, 3);
    Put(2001, -20, -4, 0, 0);
    tavern->ScanWholeTavern();
    ASSERT_EQ(Rooms().size(), 1u);
    ASSERT_FALSE(Rooms().front().HasError()) << "the hotel room";
  } else {
    StartClickableTavern();
  }
  ASSERT_FALSE(HasFatalFailure());
  TavernModel::I()->money = researched ? 50000 : 5000;
  Hire(TavernData::StaffType::Bartender);
  Hire(TavernData::StaffType::Waitress);
  Frames(2);
  ResyncBooks();
  errorsSeen_ = engine::Log::ErrorCount();
  ExpectInvariants();

  const int lastDay = TimeModel::I()->DaysPassed + days;
  int day = TimeModel::I()->DaysPassed;
  for (int step = 0; step < 20000 && TimeModel::I()->DaysPassed < lastDay; ++step) {
    // What the bands booked now cost at the next day's start.
    std::map<int, int> bandCosts;
    for (const MusicianSchedule& booking : TavernModel::I()->ScheduledMusicians)
      if (!booking.ShouldBeDeleted)
        bandCosts[booking.PodiumId] = StaffSettings::GetBandCost(booking.BandType);
    const int kind = Pick(100);
    if (Pick(100) < purposeShare_) {
      OnPurpose();
    } else if (kind < 8) {
      ChangeSpeed();
    } else if (kind < 20) {
      BuyProp();
    } else if (kind < 26) {
      ClickPlacedProp("SellPropButton");
    } else if (kind < 32) {
      ClickPlacedProp("RotatePropButton");
    } else if (kind < 36) {
      HireSomeone();
    } else if (kind < 38) {
      OpenEmployeeCard();
    } else if (kind < 50) {
      AnswerTopPopup();
    } else if (kind < 57) {
      PressHudButton();
    } else if (kind < 59) {
      TapSomeKey();
    } else if (kind < 60) {
      ClickOnBar();
    } else if (kind < 62) {
      SaveAndLoad();
    } else if (kind < 68) {
      EditStructure();
    } else if (kind < 80) {
      PressAnyButton();
    } else if (kind < 84) {
      MoveProp();
    } else {
      // Mostly the day goes on: the player watches, at a speed that gets the day done.
      if (tavern->ActiveMode != TavernController::CameraMode::Normal || Popups() > 0) LeaveModes();
      if (Chance(10)) ClickIfReachable("FastForwardButton");
      if (TimeModel::I()->IsDayEnded && ClickIfReachable("StartNextDayButton")) Note("new day");
      WaitAWhile();
    }
    if (HasFatalFailure()) return;
    ExpectInvariants();
    WatchPurposes();
    if (HasFailure()) return;

    if (TimeModel::I()->DaysPassed != day) {
      // A new day: what the day before started has ended with it.
      day = TimeModel::I()->DaysPassed;
      ExpectBandsPaid(bandCosts);
      // The morning's messages (a thief's night told, a research done) open a little after it begins.
      for (int i = 0; i < 3 && (i == 0 || Popups() > 0); ++i) {
        LeaveModes();
        Frames(15);  // a popup that was closing is gone
      }
      std::string open;
      for (const Popup* p : runtime.FindObjectsOfType<Popup>())
        open += " " + p->object().name();
      EXPECT_TRUE(open.empty()) << "popups left open over a day:" << open << " (" << Popups()
                                << " on the stack, "
                                << (PopupOpener::I && PopupOpener::I->HasScheduledPopup() ? "some" : "none")
                                << " scheduled)\n"
                                << Replay();
      // The scene runs no more routines than the same tavern loaded afresh: the props' and walkers'
      // own, and a few for what is under way. A walker busy at the day's turn (a waiter carrying, a
      // guest drinking) holds one routine that the loaded walker starts only later; the walkers on
      // the road come back after a load. A routine that leaks each day outgrows both.
      const std::size_t agents = runtime.FindObjectsOfType<AiAgentBase>().size();
      const std::size_t routines = runtime.routines().count();
      SaveAndLoad();
      if (HasFatalFailure()) return;
      Frames(15);
      const std::size_t agentsLoaded = runtime.FindObjectsOfType<AiAgentBase>().size();
      const std::size_t allowed =
          runtime.routines().count() + 4 + agents + 8 * (agents > agentsLoaded ? agents - agentsLoaded : 0);
      EXPECT_LE(routines, allowed) << "routines left running over a day\n" << Replay();
      Note("day " + std::to_string(day));
    }
  }
  EXPECT_GE(TimeModel::I()->DaysPassed, lastDay) << "the days did not end\n" << Replay();
  if (std::getenv("BRIMWOLD_SOAK_LIST")) std::cout << Replay();
  std::cout << "soak: " << actions_.size() << " actions over " << runtime.time().frameCount() << " frames\n";
  for (const auto& [kind, count] : done_)
    std::cout << "soak: " << kind << " x" << count << "\n";
}

}  // namespace soak
