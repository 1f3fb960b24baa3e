// Hotel guests whose bed changes under them, with the real path finding: a bed sold, moved or walled
// off while its guest walks to it, and a bed moved under a sleeping guest. The guest leaves angry, its
// side of the bed is free again, and it walks out so that the day can end.

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "game/building/WallEditorController.h"
#include "game/core/StatsModel.h"
#include "tests/game/core/tavern/HotelGuestsFixture.h"

namespace hotel {
namespace {

enum class Change { Sold, Moved, WalledOff };

struct ChangeCase {
  std::string name;
  Change change;
  bool asleep;  // else on its way to the bed
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.name;
}

class HotelGuestChangesTable : public HotelGuestsTest, public ::testing::WithParamInterface<ChangeCase> {
 protected:
  // In furnishing mode, as a player does: the sale, or a drag of the bed one tile north within the room.
  void Furnish(Change change) {
    Press("DinningRoomButton");
    Settle();
    if (change == Change::Sold) {
      tavern->SellProp(bedId);
      Frame();
    } else {
      const PropState before = *TavernModel::I()->GetPropState(bedId);
      const std::optional<glm::ivec2> to = CellAt(kCx + 1.5f, kCz + 2.5f);
      ASSERT_TRUE(to.has_value());
      Drag(ScreenOfProp(bedId), ScreenOfCell(to->x, to->y, before.Width, before.Height, before.Rotation));
      const PropState* after = TavernModel::I()->GetPropState(bedId);
      ASSERT_NE(after, nullptr);
      ASSERT_TRUE(after->X != before.X || after->Y != before.Y) << "the bed did not move";
    }
    Press("BackButton");
    Settle();
  }

  // In build mode: a wall dragged over the room's door.
  void WallOff() {
    TavernModel::I()->ChangeMoney(1000, TavernData::SummaryItem::None);
    Press("BuildButton");
    Settle();
    WallEditorController* editor = tavern->wallEditor.get();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsInBuildMode);
    editor->SelectMode(WallEditorController::Mode::WallsAdd, Structure::Wall);
    const auto screen = [&](float x, float z) { return ScreenOf(Vec3(x, 0.0f, z)); };
    script->At(NextFrame()).MouseMove(screen(-14, 2)).MouseDown(0);
    Frame();
    for (float x : {-12.0f, -10.0f}) {
      script->At(NextFrame()).MouseMove(screen(x, 2));
      Frames(2);
    }
    script->At(NextFrame()).MouseUp(0);
    Frames(3);
    const TavernData::WallData* door = StructureModel::I()->GetWallData(Vec3(-12, 0, 2));
    ASSERT_NE(door, nullptr);
    ASSERT_EQ(door->StructureType, Structure::Wall) << "the door was not walled up";
    Press("BackButton");
    Settle();
  }

  bool LeftAngry(int customerId) const {
    for (const LogData& log : StatsModel::I()->Today().Logs) {
      if (log.CustomerId != customerId) continue;
      for (const LogEntry& entry : log.Entries) {
        if (entry.Reason == LogReason::CustomerLeftAngryDeletedBed ||
            entry.Reason == LogReason::CustomerLeftAngryMovedTableOrBench)
          return true;
      }
    }
    return false;
  }
};

TEST_P(HotelGuestChangesTable, TheGuestLeavesAngryAndFreesItsSide) {
  const ChangeCase& c = GetParam();
  StartWithFurnishedRoom(false, true);
  ASSERT_EQ(Schedule().size(), 1u);
  const int side = Schedule().front().IndividualSeatId;
  CustomerController* guest = PlayUntilTheGuestArrives(
      [&](CustomerController& g) { return c.asleep ? g.IsSitting : !g.IsSitting && !g.HasLeft; });
  ASSERT_NE(guest, nullptr);
  if (c.asleep) RunSeconds(8.0f);  // on the mattress
  const engine::Handle<CustomerController> handle(guest);
  const int id = guest->Id;

  if (c.change == Change::WalledOff) {
    WallOff();
  } else {
    Furnish(c.change);
  }
  ASSERT_TRUE(handle);
  EXPECT_TRUE(guest->HasLeft);
  EXPECT_TRUE(guest->IsAngry);
  EXPECT_FALSE(guest->IsGoingToHotel);
  EXPECT_TRUE(LeftAngry(id));
  if (BedPropController* left = dynamic_cast<BedPropController*>(tavern->GetPropController(bedId))) {
    EXPECT_FALSE(left->IsTaken(side)) << "the side stays held by a guest who left";
    EXPECT_FALSE(left->IsMessy);
  }
  const auto& inTavern = tavern->customerSpawner->customersUsingTavern;
  EXPECT_TRUE(
      std::none_of(inTavern.begin(), inTavern.end(), [&](const auto& h) { return h.get() == guest; }));

  // Out of the tavern: nobody is left holding the scene's customer list.
  EXPECT_TRUE(UntilWalked([&] {
    const auto customers = tavern->InstantiatedCustomers();
    return std::find(customers.begin(), customers.end(), guest) == customers.end();
  })) << "the guest never walked out";
  if (handle) {
    const Vec3 p = handle->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, HotelGuestChangesTable,
                         ::testing::Values(ChangeCase{"SoldOnTheWay", Change::Sold, false},
                                           ChangeCase{"MovedOnTheWay", Change::Moved, false},
                                           ChangeCase{"WalledOffOnTheWay", Change::WalledOff, false},
                                           ChangeCase{"MovedUnderTheSleeper", Change::Moved, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace hotel
