// The soak's goals: what a player sets out to do over several days (a band, an adventure, the hotel's
// prices, a research, a storey upstairs, a thief's night), one step per call, every step a click or a
// key as the player gives it. What each goal reaches is counted, and the checks that hold through it
// run after every action like all the others.
#include <algorithm>
#include <array>

#include "engine/core/EnumInfo.h"
#include "engine/input/KeyCode.h"
#include "game/building/StairsController.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/BarShop.h"
#include "game/core/AdventuresModel.h"
#include "game/core/DrinksModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffSettings.h"
#include "game/core/TechTreeModel.h"
#include "game/core/tavern/ThiefSpawner.h"
#include "game/progression/AdventureRenderer.h"
#include "game/progression/AdventuresPopup.h"
#include "game/progression/GuardPortrait.h"
#include "game/progression/HireGuardPopup.h"
#include "game/progression/HotelMarkerController.h"
#include "game/progression/HotelScreens.h"
#include "game/progression/TechTreePopup.h"
#include "game/staff/MusicianController.h"
#include "game/staff/MusicianSpawner.h"
#include "game/staff/MusiciansPopup.h"
#include "game/staff/StaffPopup.h"
#include "game/ui/SmallPopups.h"
#include "tests/game/whole/SoakFixture.h"

namespace soak {

namespace {

// Prefab ids as BuyOnPurpose compares them with each catalogue entry's PrefabId; they are not the
// ids of placed props, which PropState keeps in Id.
constexpr int kBench = 0;
constexpr int kTable = 1;
constexpr int kStairs = 26;
constexpr int kPodium = 54;
constexpr int kCandle = 22;

}  // namespace

// Pick(6) gives 0 to 5, so each goal has one chance in six and the default branch is the 5. The
// goals read from the game's models how far they have come, so their steps may be mixed with one
// another and with random actions.
void SoakTest::OnPurpose() {
  switch (Pick(6)) {
    case 0:
      BookBand();
      break;
    case 1:
      GoOnAdventure();
      break;
    case 2:
      PriceABed();
      break;
    case 3:
      PickResearch();
      break;
    case 4:
      BuildUpstairs();
      break;
    default:
      InviteTheThief();
      break;
  }
}

// The first match in the tavern's list order, or null. The prop still being placed carries
// FakePropId and is passed over, so a goal never takes an unpaid prop for a bought one. A negative
// level matches every floor.
PropController* SoakTest::FirstPropOfType(TavernData::PropType type, int level) const {
  for (PropController* prop : tavern->InstantiatedPropsList) {
    if (!prop || prop->Id == TavernModel::FakePropId) continue;
    const PropState* state = TavernModel::I()->GetPropState(prop->Id);
    if (state && state->PropType == type && (level < 0 || state->Level == level)) return prop;
  }
  return nullptr;
}

// Tries the cells in slot order and returns the first that passes all tests after `skip` others
// have passed. With two fitting cells, skip 1 gives the second and skip 2 gives nothing. The last
// test depends on the camera, so the floor has to be shown before the call.
std::optional<glm::ivec2> SoakTest::FreeSpotOn(int level, int width, int height, int skip,
                                               bool floorAbove) const {
  const GridController* grid = tavern->masterGridController->GetGrid(level);
  const GridController* above = tavern->masterGridController->GetGrid(level + 1);
  if (!grid || (floorAbove && !above)) return std::nullopt;
  for (int slot = 0; slot < grid->TileCount(); ++slot) {
    const glm::ivec2 c = grid->TileCoordinates(slot);
    bool free = true;
    // From -1 up to and including the width, so the ring around the footprint is tested too: a 2
    // by 1 prop looks at 4 by 3 cells.
    for (int i = -1; i <= width && free; ++i) {
      for (int j = -1; j <= height && free; ++j) {
        const int index = grid->GetIndexWithCoordinates(c.x + i, c.y + j);
        if (index < 0) {
          // A ring cell may lie off the grid, so a prop can stand at its edge; a footprint cell
          // may not.
          free = !(i >= 0 && j >= 0 && i < width && j < height);
          continue;
        }
        // Ring cells need a floor as well as being empty, so a spot beside unfloored ground is
        // refused.
        if (grid->TileId(index) != 0 || !grid->TileHasFloor(index)) free = false;
        // Stairs lead up onto the floor of the storey above.
        if (floorAbove && i >= 0 && j >= 0 && i < width && j < height) {
          // The cell above is looked up through its world position, four units higher, so the two
          // storeys' grids need not number their cells alike.
          const int up = above->GetTileIndexAtWorldPosition(grid->GetWorldPosition(c.x + i, c.y + j) +
                                                            Vec3(0.0f, 4.0f, 0.0f));
          if (up < 0 || !above->TileHasFloor(up)) free = false;
        }
      }
    }
    if (!free) continue;
    // A probe that never enters the model: it holds just the position, size and floor that the
    // geometry calls are given here.
    PropState s;
    s.X = c.x, s.Y = c.y, s.Width = width, s.Height = height, s.Level = level;
    // Walls set into a save mark no cells: the footprint and its ring are kept clear of them, so that
    // stairs can be walked onto at both ends.
    const engine::Bounds box = movement->Geometry()->GetPropBounds(s);
    // Two units more in x and z is one unit further out on each side, as wide as the ring; the
    // height stays as it is.
    if (PlacementGeometry::IsCustomBoundsOverlappingWithAnyWall(
            engine::Bounds(box.center(), box.size() + Vec3(2.0f, 0.0f, 2.0f))))
      continue;
    const Vec2 p = ScreenOf(movement->GetPropWorldPos(s));
    // The spot's screen point has to lie well inside the window and off the interface, or the
    // later click would hit something other than the ground.
    if (p.x < 150.0f || p.x > 1150.0f || p.y < 200.0f || p.y > 950.0f || !OnPlayArea(p)) continue;
    // Counted down only for spots that passed everything, so `skip` means usable spots and not
    // cells.
    if (skip-- > 0) continue;
    return c;
  }
  return std::nullopt;
}

// One key press per storey, each followed by a wait for the camera's move to end, as the level is
// read again before the next press. After four presses it gives up without a word, so a caller
// that depends on the floor must compare CurrentLevel itself.
void SoakTest::ShowFloor(int level) {
  for (int i = 0; i < 4 && TemporaryModel::I()->CurrentLevel != level; ++i) {
    TapKey(TemporaryModel::I()->CurrentLevel < level ? engine::KeyCode::PageUp : engine::KeyCode::PageDown);
    RunUntil([&] { return !tavern->tavernCameraController->levelChangeCameraAnim.running(); }, 240);
    Frames(2);
  }
}

// True only if the model holds one more placed prop of this prefab at the end; a missing button,
// no free spot or a refused click all give false. A spot passed in is taken as it is, without
// asking FreeSpotOn, so the caller must have checked it. Furnishing mode may still be open on
// return.
bool SoakTest::BuyOnPurpose(int prefabId, int level, std::optional<glm::ivec2> at) {
  LeaveModes();
  ShowFloor(level);
  if (TemporaryModel::I()->CurrentLevel != level || !ClickIfReachable("DinningRoomButton")) return false;
  Settle();
  const VisualSettings::PropInfo* info = VisualSettings::I()->FindPropInfo(prefabId);
  if (!info) return false;
  for (int tab = 0; tab < PropShopController::TabCount; ++tab) {
    for (PropItemRenderer* item : shop->ItemsOfTab(tab)) {
      if (item->propInfo->PrefabId != prefabId) continue;
      // Searched for only after the floor is shown, because FreeSpotOn judges by what is on
      // screen. Stairs also need a floor over them. Pick(3) is drawn only when no spot was given,
      // which matters for replaying a seed.
      const auto spot =
          at ? at
             : FreeSpotOn(level, info->Width, info->Height, Pick(3), VisualSettings::I()->IsStairs(prefabId));
      Note("buy on purpose " + std::to_string(prefabId) + " on floor " + std::to_string(level) +
           (spot ? " at " + std::to_string(spot->x) + "," + std::to_string(spot->y) : " nowhere"));
      if (!spot) return false;
      ClickIfReachable("Tab" + std::to_string(tab));
      Frames(2);
      // The wheel over the list until the entry shows, as a player looks for it.
      std::optional<Vec2> over;
      // Any entry of the tab that the pointer can reach marks a point inside the list; the last
      // one found is used. The point stays the same while the entries scroll beneath it.
      for (PropItemRenderer* other : shop->ItemsOfTab(tab))
        if (Reachable(other->object())) over = testsupport::SceneTest::ScreenOf(other->object());
      // Twenty turns one way, then twenty back, so an entry on either side of the starting
      // position can come into view. It stops as soon as the entry can be clicked.
      for (int i = 0; over && i < 40 && !Reachable(item->object()); ++i) {
        MoveTo(*over);
        script->At(NextFrame()).Scroll(i < 20 ? -1.0f : 1.0f);
        Frames(2);
      }
      // Counts the placed props of this prefab, leaving out the one in hand, which has the same
      // PrefabId. Comparing the count before and after shows whether a purchase went through,
      // whatever the clicks seemed to do.
      const auto placed = [prefabId] {
        return std::count_if(TavernModel::I()->PropStates.begin(), TavernModel::I()->PropStates.end(),
                             [prefabId](const PropState& s) {
                               return s.PrefabId == prefabId && s.Id != TavernModel::FakePropId;
                             });
      };
      const auto before = placed();
      // The click on the entry must put a prop in the player's hand; without one, the clicks on
      // the ground below would select or press something else.
      if (!ClickIfReachable(item->object()) || !tavern->FakePropBeingMoved()) return false;
      PropState s;
      s.X = spot->x, s.Y = spot->y, s.Width = info->Width, s.Height = info->Height, s.Level = level;
      // The same position FreeSpotOn tested, turned into a screen point again. From here on this
      // `at` hides the parameter of the same name.
      const Vec2 at = ScreenOf(movement->GetPropWorldPos(s));
      // A click that the shop's list took (it had the wheel last) is given again.
      for (int attempt = 0; attempt < 3 && placed() == before && tavern->FakePropBeingMoved(); ++attempt) {
        MoveTo(at);
        MoveTo(at);
        ClickAt(at);
        Frames(2);
      }
      // The shop offers the same entry again; the player is done with it.
      if (tavern->FakePropBeingMoved()) TapKey(engine::KeyCode::Escape);
      Frames(2);
      // A rise in the count and not an exact number.
      return placed() > before;
    }
  }
  // Reached when no tab of the shop offers this prefab.
  return false;
}

// ---- a band ------------------------------------------------------------------------------------

void SoakTest::BookBand() {
  // One call either buys the podium or books a band on it, never both: the purchase branch
  // returns, and a later call finds the podium in the tavern.
  PropController* podium = FirstPropOfType(TavernData::PropType::MusiciansPodium);
  if (!podium) {
    // The money is tested first, so with 2000 or less the shop is not even opened.
    if (TavernModel::I()->GetMoney() > 2000 && BuyOnPurpose(kPodium)) ++done_["goal: podium bought"];
    return;
  }
  LeaveModes();
  ShowFloor(TavernModel::I()->GetPropState(podium->Id)->Level);
  const std::optional<Vec2> at = PointOn(podium->object(), false);
  Note("band: podium " + std::to_string(podium->Id));
  if (!at) return;
  ClickAt(*at);
  Frames(20);
  auto* screen = Top<MusiciansPopup>();
  if (!screen) return;
  // A band other than the one booked, at random among the four sizes.
  std::vector<BandRenderer*> choices;
  // Rows without a band, and rows whose button is disabled or hidden, are left out, so the random
  // pick below falls on a row that can be booked.
  for (const auto& row : screen->bandRenderers)
    if (row && row->bandType != BandType::None && row->selectButton && row->selectButton->interactable() &&
        row->selectButton->object().activeInHierarchy())
      choices.push_back(row.get());
  if (choices.empty()) return;
  BandRenderer* row = choices[static_cast<std::size_t>(Pick(static_cast<int>(choices.size())))];
  Note("band: book " + std::string(engine::EnumName(row->bandType)));
  if (!ClickIfReachable(row->selectButton->object())) return;
  Frames(4);
  // Success is read from the bookings in the model, where both the podium and the band must match;
  // a click alone is not counted.
  for (const MusicianSchedule& booking : TavernModel::I()->ScheduledMusicians)
    if (booking.PodiumId == podium->Id && booking.BandType == row->bandType) ++done_["goal: band booked"];
  CloseEveryPopup();
}

// `costs` maps a podium to its band's fee. It reads today's books, so it has to run after the new
// day's charges are booked and before the date moves on.
void SoakTest::ExpectBandsPaid(const std::map<int, int>& costs) {
  if (costs.empty()) return;
  // The day's salaries are booked as one sum: the staff's pay and every band's fee.
  int bands = 0;
  for (const auto& [podium, cost] : costs)
    bands += cost;
  int salaries = 0;
  // Expenses stand in the books as negative values, so subtracting them gives a positive sum.
  // Items of -150 and -100 make 250; two bands at 120 and 80 need 200, so the check holds and two
  // bands are counted as paid.
  for (const auto& item : StatsModel::I()->Today().FinancialItems)
    if (item.ItemType == TavernData::SummaryItem::Salaries) salaries -= item.Value;
  // Only a lower bound, because the staff's pay is in the same sum and cannot be told apart here.
  EXPECT_GE(salaries, bands) << "the bands booked, " << bands
                             << " together, were not charged at the day's start\n"
                             << Replay();
  if (salaries >= bands) done_["goal: band paid"] += static_cast<int>(costs.size());
}

// ---- an adventure ------------------------------------------------------------------------------

void SoakTest::GoOnAdventure() {
  // One step per call, in this order: buy the table, claim a finished adventure, start a new one.
  // A claim ends the call, so a new party sets out in a later one.
  PropController* table = FirstPropOfType(TavernData::PropType::AdventurersTable);
  if (!table) {
    if (TavernModel::I()->GetMoney() > 2000 && BuyOnPurpose(AdventuresModel::AdventurerTablePrefabId))
      ++done_["goal: adventurers' table bought"];
    return;
  }
  LeaveModes();
  ShowFloor(TavernModel::I()->GetPropState(table->Id)->Level);
  const std::optional<Vec2> at = PointOn(table->object(), false);
  Note("adventure: table " + std::to_string(table->Id));
  if (!at) return;
  ClickAt(*at);
  Frames(30);
  auto* screen = Top<AdventuresPopup>();
  if (!screen) return;
  AdventuresModel& model = *AdventuresModel::I();
  const auto back = std::count_if(model.AdventuresInProgress.begin(), model.AdventuresInProgress.end(),
                                  [](const AdventureData& a) { return a.IsCompleted(); });
  Note("adventure: " + std::to_string(model.AdventuresInProgress.size()) + " under way, " +
       std::to_string(back) + " back");
  // One come back is claimed first, as its pulse asks.
  for (std::size_t i = 0; i < screen->adventuresInProgress.size() && i < model.AdventuresInProgress.size();
       ++i) {
    const auto& view = screen->adventuresInProgress[i];
    if (!view || !model.AdventuresInProgress[i].IsCompleted() || !view->clickButton) continue;
    // Taken before the click, since a claimed adventure leaves the list. The loop returns after
    // the first claim and so never goes on through a list that has changed.
    const std::size_t before = model.AdventuresInProgress.size();
    Note("adventure: claim " + std::to_string(model.AdventuresInProgress[i].Id));
    if (!ClickIfReachable(view->clickButton->object())) return;
    Frames(30);
    // The question does not have to appear; when it does, the claim waits for its answer.
    if (auto* sure = Top<AreYouSurePopup>()) {
      for (engine::Button* b : sure->object().GetComponentsInChildren<engine::Button>())
        if (b->object().name() == "YesButton" && ClickIfReachable(b->object())) break;
      Frames(10);
    }
    if (model.AdventuresInProgress.size() < before) ++done_["goal: adventure back"];
    CloseEveryPopup();
    return;
  }
  std::vector<AdventureRenderer*> offers;
  for (const auto& view : screen->adventuresAvailable)
    if (view && view->object().activeInHierarchy() && view->clickButton) offers.push_back(view.get());
  // Without an offer or an adventurer nothing can be started, so the screen is closed again and
  // the call ends.
  if (offers.empty() || model.Adventurers.empty()) {
    CloseEveryPopup();
    return;
  }
  AdventureRenderer* offer = offers[static_cast<std::size_t>(Pick(static_cast<int>(offers.size())))];
  if (!ClickIfReachable(offer->clickButton->object())) return;
  Frames(30);
  auto* start = Top<AdventureStartPopup>();
  if (!start) return;
  int picked = 0;
  for (const auto& portrait : start->adventurerRenderers) {
    // Chance is the last test, so a number is drawn only for portraits that are shown. About six
    // in ten get clicked, and it can be none at all.
    if (!portrait || !portrait->object().activeInHierarchy() || !portrait->portraitButton || Chance(40))
      continue;
    if (ClickIfReachable(portrait->portraitButton->object())) ++picked;
  }
  Frame();
  Note("adventure: start with " + std::to_string(picked) + " picked");
  // Whether the party set out is judged by the list growing. Pressing the start button with too
  // few picked simply leaves the goal uncounted.
  const std::size_t before = model.AdventuresInProgress.size();
  for (engine::Button* b : start->object().GetComponentsInChildren<engine::Button>())
    if (b->object().name() == "StartButton" && ClickIfReachable(b->object())) break;
  Frames(30);
  if (model.AdventuresInProgress.size() > before) ++done_["goal: adventure started"];
  CloseEveryPopup();
}

// ---- the hotel's prices ------------------------------------------------------------------------

void SoakTest::PriceABed() {
  HotelController* rooms = tavern->hotelController.get();
  if (!rooms) return;
  LeaveModes();
  ShowFloor(0);
  if (!ClickIfReachable("HotelButton")) return;
  Settle();
  std::vector<HotelMarkerController*> markers;
  // Only markers in use and visible can be clicked, so an empty list ends the step here.
  for (const auto& m : rooms->roomMarkersInUse)
    if (m && m->object().activeInHierarchy()) markers.push_back(m.get());
  Note("hotel: " + std::to_string(markers.size()) + " markers");
  if (markers.empty()) return;
  HotelMarkerController* marker = markers[static_cast<std::size_t>(Pick(static_cast<int>(markers.size())))];
  const std::optional<Vec2> at = PointOn(marker->object(), false);
  if (!at) return;
  ClickAt(*at);
  Frames(30);
  auto* screen = Top<RoomInfoPopup>();
  if (!screen || screen->bedsList.empty()) return;
  // The list may hold more beds than the screen has rows. The pick is limited to the rows, because
  // the same index is used for bedsList and bedRenderers.
  const std::size_t row = static_cast<std::size_t>(
      Pick(static_cast<int>(std::min<std::size_t>(screen->bedsList.size(), RoomInfoPopup::BedRows))));
  const int bed = screen->bedsList[row].Id;
  // Looks the price up by bed id on each call, so it can be read before and after the clicks; -1
  // means that the bed has no price entry.
  const auto price = [bed]() -> int {
    for (const BedPriceData& e : TavernModel::I()->BedPrices)
      if (e.BedId == bed) return e.Price;
    return -1;
  };
  const int before = price();
  const char* arrow = Chance(50) ? "Up" : "Down";
  const int clicks = 1 + Pick(6);
  Note("hotel: bed " + std::to_string(bed) + " " + arrow + " x" + std::to_string(clicks));
  engine::Transform* button =
      screen->bedRenderers[row] ? screen->bedRenderers[row]->transform().Find(arrow) : nullptr;
  int stepped = 0;
  // Only clicks that reached the arrow count, so an arrow covered by something else does not upset
  // the expected price.
  for (int i = 0; button && i < clicks; ++i)
    stepped += ClickIfReachable(button->object()) ? 1 : 0;
  Frames(2);
  const int after = price();
  // Each click moves the price by one, and it never falls below zero: from 3, two clicks up give 5
  // and five clicks down give 0.
  const int expected = std::max(0, before + (arrow[0] == 'U' ? stepped : -stepped));
  EXPECT_EQ(after, expected) << "bed " << bed << " priced " << before << " took " << stepped << " " << arrow
                             << "\n"
                             << Replay();
  if (after != before) ++done_["goal: bed priced"];
  CloseEveryPopup();
}

// ---- a research --------------------------------------------------------------------------------

void SoakTest::PickResearch() {
  // Leaves any open mode first, then picks among the researches whose buttons are in view, without
  // scrolling the screen.
  LeaveModes();
  if (!ClickIfReachable("UpgradeButton")) return;
  Frames(40);
  auto* screen = Top<TechTreePopup>();
  if (!screen) return;
  std::vector<TechTreeRenderer*> ready;
  for (const auto& view : screen->Renderers()) {
    if (!view || !view->researchButton || !view->researchButton->object().activeInHierarchy()) continue;
    const Vec2 p = testsupport::SceneTest::ScreenOf(view->researchButton->object());
    // The topmost element at the button's middle must be the button or one of its children, such
    // as its label. Buttons scrolled out of view or covered are left out this way, although they
    // are active.
    const engine::Object* top = TopElementAt(p);
    if (top && (top == &view->researchButton->object() ||
                top->transform().IsChildOf(view->researchButton->object().transform())))
      ready.push_back(view.get());
  }
  Note("research: " + std::to_string(ready.size()) + " ready in view");
  if (ready.empty()) {
    CloseEveryPopup();
    return;
  }
  TechTreeRenderer* view = ready[static_cast<std::size_t>(Pick(static_cast<int>(ready.size())))];
  Note("research: start " + std::string(engine::EnumName(view->Type())));
  if (ClickIfReachable(view->researchButton->object())) {
    Frames(2);
    const TechTreeModel& research = *TechTreeModel::I();
    // The model must hold exactly the research that was clicked, not merely some research in
    // progress.
    EXPECT_TRUE(research.TechResearchInProgress && research.TechResearchInProgress->Type == view->Type())
        << "the research clicked did not start\n"
        << Replay();
    ++done_["goal: research picked"];
  }
  CloseEveryPopup();
}

// ---- upstairs ----------------------------------------------------------------------------------

void SoakTest::BuildUpstairs() {
  // Each call finds the first piece still lacking and adds it: stairs, table, two benches, light.
  // Once all stand, it only looks at the floor. Until the second floor is researched it does
  // nothing.
  const TechTreeModel& research = *TechTreeModel::I();
  if (!research.IsResearchDone(TechTreeModel::TechTreeResearchType::Floor2)) return;
  if (tavern->InstantiatedStairs.empty()) {
    if (TavernModel::I()->GetMoney() > 2000 && BuyOnPurpose(kStairs)) ++done_["goal: stairs placed"];
    return;
  }
  // A dining set upstairs, a bench on either side of the table, so that guests climb to sit there.
  const VisualSettings::PropInfo& bench = VisualSettings::I()->GetPropInfo(kBench);
  const VisualSettings::PropInfo& table = VisualSettings::I()->GetPropInfo(kTable);
  // Benches already on the upper floor; the number decides which side of the table comes next.
  int seats = 0;
  for (const PropState& s : TavernModel::I()->PropStates)
    seats += s.Level == 1 && s.PrefabId == kBench && s.Id != TavernModel::FakePropId ? 1 : 0;
  if (!FirstPropOfType(TavernData::PropType::Table, 1)) {
    ShowFloor(1);
    // Room for the whole set is looked for at once: bench, table and bench in a row along y. With
    // benches 1 deep and a table 2 deep that is a strip of 4, the benches at 0 and 3 and the table
    // at 1. The corner is remembered, because the benches are bought in later calls.
    upstairsSet_ = FreeSpotOn(1, bench.Width, 2 * bench.Height + table.Height, Pick(3));
    if (upstairsSet_ && BuyOnPurpose(kTable, 1, *upstairsSet_ + glm::ivec2(0, bench.Height)))
      ++done_["goal: table upstairs"];
  } else if (seats < 2 && upstairsSet_) {
    // The first bench goes to the corner of the strip, the second behind the table. If no corner
    // is remembered, the benches are passed over and the light comes next.
    const glm::ivec2 side = *upstairsSet_ + glm::ivec2(0, seats == 0 ? 0 : bench.Height + table.Height);
    if (BuyOnPurpose(kBench, 1, side)) ++done_["goal: bench upstairs"];
  } else if (!FirstPropOfType(TavernData::PropType::Light, 1)) {
    // Guests sit only where a light reaches.
    if (BuyOnPurpose(kCandle, 1)) ++done_["goal: light upstairs"];
  } else {
    // Upstairs to watch, and back.
    LeaveModes();
    ShowFloor(1);
    Note("upstairs: watch");
    Frames(30);
    ShowFloor(0);
  }
  // BuyOnPurpose can leave furnishing mode open on the upper floor; the other actions start again
  // from the ground floor with no mode on.
  LeaveModes();
  ShowFloor(0);
}

// ---- a thief's night ---------------------------------------------------------------------------

void SoakTest::InviteTheThief() {
  // One night at a time: the date stays set until WatchPurposes has seen the night end and resets
  // it.
  if (thiefDate_ >= 0) return;
  // The night's date is the one thing a player cannot choose: it is brought to tonight.
  // A thief comes only for a barrel beyond the water: one is bought in the bar's shop.
  bool stealable = false;
  // A single bar with a stealable barrel is enough; if there is none, this call only tries to buy
  // one, at the first bar.
  for (const DrinksModel::BarInfo& bar : DrinksModel::I()->BarInfos)
    stealable = stealable || DrinksModel::I()->GetStealableBarrelsFromBarId(bar.Id) > 0;
  if (!stealable) {
    LeaveModes();
    if (tavern->InstantiatedBars.empty()) return;
    BarController* bar = tavern->InstantiatedBars.front();
    ShowFloor(TavernModel::I()->GetPropState(bar->Id)->Level);
    const std::optional<Vec2> at = PointOn(bar->object(), false);
    Note("thief: a barrel for bar " + std::to_string(bar->Id));
    if (!at) return;
    ClickAt(*at);
    Settle();
    auto* barShop = runtime.FindObjectOfType<BarShopController>();
    if (!barShop) return;
    std::vector<engine::Button*> buttons;
    // Only rows that can be bought now and reached by the pointer. The list may end up empty, and
    // then ClickOneOf clicks nothing.
    for (const auto& row : barShop->renderers)
      if (row && row->buyButton && row->buyButton->interactable() && Reachable(row->buyButton->object()))
        buttons.push_back(row->buyButton.get());
    ClickOneOf(buttons);
    Frames(4);
    if (DrinksModel::I()->GetStealableBarrelsFromBarId(bar->Id) > 0) ++done_["goal: barrel bought"];
    LeaveModes();
    return;
  }
  // A guard first, hired from the staff screen's guard column, most times.
  if (StaffModel::I()->GuardInfos.empty() && Chance(70)) {
    LeaveModes();
    Note("thief: hire a guard");
    if (!ClickIfReachable("StaffButton")) return;
    Frames(10);
    auto* staffScreen = Top<StaffPopup>();
    GuardPortrait* card = staffScreen ? staffScreen->GuardCard() : nullptr;
    if (!card || !card->addButton || !ClickIfReachable(card->addButton->object())) {
      CloseEveryPopup();
      return;
    }
    Frames(10);
    if (auto* hire = Top<HireGuardPopup>()) {
      std::vector<engine::Button*> buttons;
      for (const auto& b : hire->hireButtons)
        if (b && b->interactable()) buttons.push_back(b.get());
      // Counted only once the model has the guard, as a click can be refused.
      if (ClickOneOf(buttons) && !StaffModel::I()->GuardInfos.empty()) ++done_["goal: guard hired"];
      Frames(10);
    }
    CloseEveryPopup();
    return;
  }
  // Remembered here as well as in the model, so that WatchPurposes can tell when this night is
  // past.
  thiefDate_ = TimeModel::I()->CurrentDateId;
  TavernModel::I()->DateIdWhenThiefAppears = thiefDate_;
  Note("thief: tonight");
  ++done_["goal: thief invited"];
}

// Only watches and counts; it clicks nothing and draws no random numbers, so it does not change
// how a seed plays on.
void SoakTest::WatchPurposes() {
  if (!tavern) return;
  if (tavern->musicianSpawner) {
    // Counted once per run, however many musicians play and however many actions pass meanwhile.
    for (const auto& m : tavern->musicianSpawner->InstantiatedMusicians)
      if (m && !m->Playing().empty() && !done_.count("goal: band playing")) ++done_["goal: band playing"];
  }
  ThiefSpawner* night = tavern->thiefSpawner.get();
  // The flag keeps one visit from being counted again after each action while the thief is still
  // inside.
  if (thiefDate_ >= 0 && night && tavern->IsThiefInTavern() && !thiefSeen_) {
    thiefSeen_ = true;
    ++done_["goal: thief came"];
  }
  // The result is read only when the date has moved past the night, no thief is left inside and
  // the closing sequence is over. A night set on date 12 is settled on 13 at the earliest.
  if (thiefDate_ >= 0 && TimeModel::I()->CurrentDateId > thiefDate_ && night && !tavern->IsThiefInTavern() &&
      !night->startedFinishSequence) {
    constexpr const char* kThreats[] = {"Low", "Medium", "High"};
    // The threat level is used as an index, so the names must follow the enum's order, with one
    // entry per level.
    Note(std::string("thief: night ") + kThreats[static_cast<int>(night->threatLevel)] + " " +
         (night->doThievesWin ? "won" : "lost"));
    // A night on which no thief was seen is noted but counts for neither side.
    if (thiefSeen_) ++done_[night->doThievesWin ? "goal: thieves won" : "goal: guard won"];
    // Clearing both lets InviteTheThief ask for another night.
    thiefDate_ = -1;
    thiefSeen_ = false;
  }
}

}  // namespace soak
