/*
 * Runs staff agents, bands and docks in a simulated tavern scene and checks where they end up. A
 * test places props or hires staff through the scene fixture, lets frames pass until a condition
 * holds or a limit in seconds runs out, and then reads positions, flags and the shared models.
 * TimeModel, TavernModel and StaffModel are the meeting point: bookings and the day's end are
 * written into them, and dock assignments and experience are read back. Bookings must be stored
 * before the day start that spawns a band, and transforms must be synchronised with physics before
 * a ray picks up a figurine.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "game/progression/ResearchTableController.h"
#include "game/staff/MusicianController.h"
#include "game/staff/MusicianSpawner.h"
#include "game/staff/MusiciansPodiumController.h"
#include "game/staff/ScientistController.h"
#include "game/staff/StaffDockController.h"
#include "game/staff/StaffTaskBubble.h"
#include "game/ui/WiggleAddon.h"
#include "tests/game/staff/StaffSceneFixture.h"
#include "tests/support/WiggleTrace.h"

namespace {

using engine::Vec3;
using staff_test::StaffScene;
using StaffType = TavernData::StaffType;

// GoogleTest builds a new fixture object for each test, so the props and hires of one test are not
// in the scene of the next.
class StaffDocksAndBandsTest : public ::testing::Test {
 protected:
  StaffScene scene;
};

TEST_F(StaffDocksAndBandsTest, ABookedBandWalksToItsPodiumPlaysAndGoesHomeAtTheDaysEnd) {
  scene.AddProp<MusiciansPodiumController>(12, TavernData::PropType::MusiciansPodium,
                                           Vec3(20.0f, 0.0f, 25.0f));
  // The refresh comes after the podium is added and before the day starts, so the hub's lists of
  // props hold podium 12 by the time the band is spawned.
  scene.hub->RefreshInstantiatedSpecificProps();
  auto& spawner = scene.rt.CreateObject("Musicians").AddComponent<MusicianSpawner>();
  spawner.Init(scene.staffScene);
  const int today = TimeModel::I()->CurrentDateId;
  MusicianSchedule booking;
  booking.PodiumId = 12;
  booking.BandType = BandType::FourMembers;
  booking.Color = MusicianClothesColor::Red;
  booking.StartDate = today;
  MusicianSchedule tomorrow = booking;
  // This booking begins a day later, so today's spawn must give four musicians and not eight.
  tomorrow.PodiumId = 13;
  tomorrow.StartDate = today + 1;
  TavernModel::I()->ScheduledMusicians = {booking, tomorrow};

  spawner.OnNewDayStarted();
  ASSERT_EQ(spawner.InstantiatedMusicians.size(), 4u);
  // An id is the podium's id times ten plus the place in the band: podium 12 gives 120 to 123. The
  // two arrays also fix the order in which instruments are handed out.
  const int ids[] = {120, 121, 122, 123};
  const MusicianType types[] = {MusicianType::Lute, MusicianType::Recorder, MusicianType::Violin,
                                MusicianType::Drum};
  for (int i = 0; i < 4; ++i) {
    MusicianController& m = *spawner.InstantiatedMusicians[static_cast<std::size_t>(i)];
    EXPECT_EQ(m.Id(), ids[i]);
    EXPECT_EQ(m.musicianInfo.Type, types[i]);
    EXPECT_LE(engine::Vector3::Distance(m.transform().position(), scene.entrance->transform().position()),
              3.0f);
  }
  ASSERT_TRUE(scene.RunUntilSeconds(
      [&] {
        for (const auto& m : spawner.InstantiatedMusicians) {
          // An empty handle counts as not playing, so the wait cannot succeed with a musician
          // missing.
          if (!m || m->Playing().empty()) return false;
        }
        return true;
      },
      60.0));
  EXPECT_EQ(spawner.InstantiatedMusicians[3]->Playing(), "Drums");
  EXPECT_TRUE(spawner.InstantiatedMusicians[3]->drum->activeSelf());

  // The flag is set first because the tick is where the spawner reacts to it. The musicians are
  // marked as left at once but stay in the list until they have walked out, which is why the list
  // is awaited separately below.
  TimeModel::I()->IsDayEnded = true;
  spawner.Tick();  // the hub's frame
  for (const auto& m : spawner.InstantiatedMusicians) {
    EXPECT_TRUE(m->hasLeft);
    EXPECT_FALSE(m->angryFace->activeSelf());
  }
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return spawner.InstantiatedMusicians.empty(); }, 60.0));
  // An empty list would also fit musicians that had simply been destroyed; four customers on the
  // road show that they were passed on.
  EXPECT_EQ(scene.road->allCustomers().size(), 4u) << "handed to the road";
}

TEST_F(StaffDocksAndBandsTest, MusiciansOfASoldPodiumLeaveAngryAndThoseOfAMovedOneFollowIt) {
  auto& podium = scene.AddProp<MusiciansPodiumController>(12, TavernData::PropType::MusiciansPodium,
                                                          Vec3(20.0f, 0.0f, 25.0f));
  auto& other = scene.AddProp<MusiciansPodiumController>(14, TavernData::PropType::MusiciansPodium,
                                                         Vec3(30.0f, 0.0f, 25.0f));
  scene.hub->RefreshInstantiatedSpecificProps();
  auto& spawner = scene.rt.CreateObject("Musicians").AddComponent<MusicianSpawner>();
  spawner.Init(scene.staffScene);
  MusicianSchedule a;
  a.PodiumId = 12;
  a.BandType = BandType::OneMember;
  a.StartDate = TimeModel::I()->CurrentDateId;
  // The copy keeps the band type and the start date, so the two bookings differ in their podium
  // alone.
  MusicianSchedule b = a;
  b.PodiumId = 14;
  TavernModel::I()->ScheduledMusicians = {a, b};
  spawner.OnNewDayStarted();
  ASSERT_EQ(spawner.InstantiatedMusicians.size(), 2u);
  // Handles are taken out of the list now, so both musicians can still be told apart after the
  // spawner changes it.
  engine::Handle<MusicianController> first = spawner.InstantiatedMusicians[0];
  engine::Handle<MusicianController> second = spawner.InstantiatedMusicians[1];
  ASSERT_TRUE(
      scene.RunUntilSeconds([&] { return !first->Playing().empty() && !second->Playing().empty(); }, 60.0));

  scene.hub->DestroyProp(12);
  other.transform().set_position(Vec3(30.0f, 0.0f, 30.0f));
  // One frame passes between the change of the props and the end of the build mode, so the spawner
  // meets a scene where podium 12 is gone and the other stands five units further along z.
  scene.Frame();
  spawner.OnExitBuildMode();
  EXPECT_TRUE(first->hasLeft);
  EXPECT_TRUE(first->angryFace->activeSelf());
  // The second musician keeps the job but has lost its place: it has to walk to the podium again
  // before it can play.
  EXPECT_FALSE(second->hasLeft);
  EXPECT_FALSE(second->isStandingOnPodium);
  ASSERT_TRUE(
      scene.RunUntilSeconds([&] { return second->isStandingOnPodium && !second->Playing().empty(); }, 60.0));
  // The lute's place is read from the podium after the move, so a musician still at the old spot
  // would be about five units off and fail.
  EXPECT_LT(
      engine::Vector3::Distance(second->transform().position(), other.lutePosition->transform().position()),
      0.1f);
  static_cast<void>(podium);
}

TEST_F(StaffDocksAndBandsTest, TheScientistReadsAtItsDeskAndEveryFifthPageEarnsTwoCoins) {
  scene.AddProp<ResearchTableController>(50, TavernData::PropType::ResearchDesk, Vec3(30.0f, 0.0f, 20.0f));
  // The shelf is a plain Decoration prop; its prefab id is what marks it as a bookshelf for the
  // scientist.
  scene.AddProp<PropController>(51, TavernData::PropType::Decoration, Vec3(34.0f, 0.0f, 20.0f), 0,
                                ScientistController::BookshelfPrefabId);
  auto& scientist = scene.Hire<ScientistController>(StaffType::Scientist, 50, 0);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return scientist.PagesRead() > 0; }, 60.0));
  EXPECT_EQ(scientist.bookshelfToUse.get()->Id, 51);
  EXPECT_TRUE(scientist.ResearchDesk()->bookOnDesk->activeSelf());
  EXPECT_EQ(scientist.taskBubble->icon(), StaffTaskBubble::Read);
  // The wait ends on the first frame with five pages, so exactly one reward of 2 coins and 1
  // experience point is expected. The limit is 5 x 420 = 2100 seconds.
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return scientist.PagesRead() >= 5; }, 5.0 * 420.0));
  EXPECT_EQ(scene.Booked(SummaryItem::Bonuses), 2);
  EXPECT_EQ(StaffModel::I()->GetStaffInfo(scientist.Id())->Xp, 1);
  // At the day's end the book goes back to the shelf.
  TimeModel::I()->IsDayEnded = true;
  // The scientist stays busy while it puts the book away, so the book in hand and the one on the
  // desk are checked after that work is over.
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return !scientist.isBusy; }, 900.0));
  EXPECT_FALSE(scientist.bookInHand->activeSelf());
  EXPECT_FALSE(scientist.ResearchDesk()->bookOnDesk->activeSelf());
}

TEST_F(StaffDocksAndBandsTest, TheResearchDeskShowsTurnsAndLightsItsOneScientistDock) {
  auto& desk = scene.AddProp<ResearchTableController>(50, TavernData::PropType::ResearchDesk,
                                                      Vec3(30.0f, 0.0f, 20.0f));
  ASSERT_EQ(desk.GetScientistDockFields().size(), 1u);
  EXPECT_TRUE(desk.GetChefDockFields().empty());
  engine::Object& dock = *desk.GetScientistDockFields()[0];
  // The light is the first child of the dock's first child. The lambda looks it up on each call,
  // so it reads the present state.
  auto effect = [&] { return dock.transform().children()[0]->children()[0]->object().activeSelf(); };
  EXPECT_FALSE(dock.activeSelf()) << "hidden until the furnishing mode shows the docks";
  desk.ShowAll();
  EXPECT_TRUE(dock.activeSelf());
  EXPECT_FALSE(effect());
  desk.TurnOnVfx(StaffType::Chef);
  EXPECT_FALSE(effect()) << "only a scientist's figurine lights the desk";
  desk.TurnOnVfx(StaffType::Scientist);
  EXPECT_TRUE(effect());
  // The light is still on from the line above, so this call shows that ShowAll itself puts it out.
  desk.ShowAll();
  EXPECT_FALSE(effect()) << "showing starts unlit";
  engine::Object& camera = scene.rt.CreateObject("Camera");
  camera.transform().set_position(Vec3(30.8f, 10.0f, 0.0f));  // straight down -z from the dock
  desk.mainCamera = &camera;
  desk.RotateAllTowardsCamera();
  const Vec3 e = dock.transform().children()[0]->eulerAngles();
  EXPECT_NEAR(e.x, 90.0f, 0.01f);
  // The figurine faced the camera (towards -z, yaw 180) and then turned away from it.
  const float yaw = std::fmod(std::fabs(e.y), 360.0f);
  EXPECT_TRUE(yaw < 0.5f || yaw > 359.5f) << e.y;
  // Lit again first, as otherwise the light would be off already and TurnOffVfx would prove
  // nothing.
  desk.TurnOnVfx(StaffType::Scientist);
  desk.TurnOffVfx();
  EXPECT_FALSE(effect());
  desk.HideAll();
  EXPECT_FALSE(dock.activeSelf());
}

TEST_F(StaffDocksAndBandsTest, DraggingAFigurineSwapsDocksWithinTwoUnitsAndReturnsBeyond) {
  // The waitresses start at props 4 and 20. The bartender shares prop 4 with the first one but
  // uses the bar's other kind of dock, so it is no partner for the swap.
  auto& atBar = scene.Hire<WaiterController>(StaffType::Waitress, 4, 0);
  auto& atCounter = scene.Hire<WaiterController>(StaffType::Waitress, 20, 0);
  scene.Hire<BartenderController>(StaffType::Bartender, 4, 0);
  auto& docks = scene.rt.CreateObject("Docks").AddComponent<StaffDockController>();
  docks.Init(scene.staffScene);
  scene.hub->ActiveMode = TavernController::CameraMode::DinningRoom;
  docks.OnDiningModeEnter();
  ASSERT_EQ(docks.allFigurines.size(), 3u);
  // The figurines were just created and placed; without this the ray could miss them, since
  // physics would not yet know their positions.
  scene.rt.physics().SyncTransforms();

  engine::Object* counterDock = scene.counter->GetWaitressDockFields()[0].get();
  engine::Object* barDock = scene.bar->GetWaitressDockFields()[0].get();
  const Vec3 above = barDock->transform().position() + Vec3(0.0f, 20.0f, 0.0f);
  ASSERT_TRUE(docks.PickUp(engine::Ray(above, Vec3(0.0f, -1.0f, 0.0f))));
  ASSERT_TRUE(docks.IsMoving());
  EXPECT_TRUE(docks.figurineBeingMoved->wiggleAddon->ShouldWiggle);

  // 2.0 units away: back where it was.
  docks.DragTo(counterDock->transform().position() + Vec3(0.0f, 0.0f, -2.0f));
  // The limit is exclusive: exactly 2.0 units returns the figurine and 1.9 docks it. As it is back
  // on the bar's dock, the same ray can pick it up again.
  EXPECT_EQ(docks.Drop(), StaffDockController::DropResult::Returned);
  EXPECT_EQ(StaffModel::I()->GetStaffInfo(atBar.Id())->DockPropId, 4);

  // 1.9 units away: the two waitresses swap; the bartender keeps its dock.
  ASSERT_TRUE(docks.PickUp(engine::Ray(above, Vec3(0.0f, -1.0f, 0.0f))));
  docks.DragTo(counterDock->transform().position() + Vec3(0.0f, 0.0f, -1.9f));
  EXPECT_EQ(docks.Drop(), StaffDockController::DropResult::Docked);
  // A swap writes both records, so neither waitress is left without a dock and no dock holds two.
  EXPECT_EQ(StaffModel::I()->GetStaffInfo(atBar.Id())->DockPropId, 20);
  EXPECT_EQ(StaffModel::I()->GetStaffInfo(atCounter.Id())->DockPropId, 4);
  EXPECT_EQ(StaffModel::I()->GetStaffInfo(atCounter.Id())->DockIndex, 0);

  // The agents take their new docks when the furnishing mode ends.
  docks.OnNormalModeEnter();
  EXPECT_TRUE(docks.allFigurines.empty());
  scene.hub->ActiveMode = TavernController::CameraMode::Normal;
  // The agent's base follows the record when it is recalculated, here after the mode is back to
  // Normal.
  atBar.RecalculateStartPoint();
  EXPECT_EQ(atBar.BaseLocation.get(), counterDock);
}

TEST_F(StaffDocksAndBandsTest, ACarriedFigurineRocksItsBodyAndStandsStillOnceDropped) {
  scene.Hire<WaiterController>(StaffType::Waitress, 4, 0);
  auto& docks = scene.rt.CreateObject("Docks").AddComponent<StaffDockController>();
  docks.Init(scene.staffScene);
  scene.hub->ActiveMode = TavernController::CameraMode::DinningRoom;
  docks.OnDiningModeEnter();
  ASSERT_EQ(docks.allFigurines.size(), 1u);
  scene.rt.physics().SyncTransforms();
  FigurineController& figurine = *docks.allFigurines[0];
  ASSERT_TRUE(figurine.wiggleAddon);
  // The wiggle turns a part below the figurine's root. Rocking the root would also turn the stand,
  // which has to keep its direction.
  engine::Object* body = figurine.wiggleAddon->WiggleParent();
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body, &figurine.object()) << "the stand keeps its turn towards the dock";

  const Vec3 above = scene.bar->GetWaitressDockFields()[0]->transform().position() + Vec3(0.0f, 20.0f, 0.0f);
  ASSERT_TRUE(docks.PickUp(engine::Ray(above, Vec3(0.0f, -1.0f, 0.0f))));
  std::vector<float> yaws;
  // 24 frames of 0.025 s make 0.6 s of rocking, sampled once a frame.
  for (int i = 0; i < 24; ++i) {
    scene.rt.Frame(0.025);
    yaws.push_back(testsupport::LocalYaw(body->transform()));
  }
  const std::vector<testsupport::SwingEnd> ends = testsupport::SwingEnds(yaws);
  // At least four ends are needed, or the loop below would check little or nothing.
  ASSERT_GE(ends.size(), 4u);
  // Each end is compared with the one before it: the side must change, and the angle must lie
  // between 1 and 5 degrees with a small tolerance. The first end serves for comparison alone.
  for (std::size_t i = 1; i < ends.size(); ++i) {
    EXPECT_NE(ends[i].yaw < 0.0f, ends[i - 1].yaw < 0.0f) << "swing " << i;
    EXPECT_GE(std::abs(ends[i].yaw), 1.0f - 1e-3f) << "swing " << i;
    EXPECT_LE(std::abs(ends[i].yaw), 5.0f + 1e-3f) << "swing " << i;
  }

  docks.Drop();
  scene.rt.Frame(0.025);
  // One frame after the drop the body must be exactly upright, not still swinging out.
  EXPECT_EQ(body->transform().localRotation(), engine::Quaternion::Identity());
}

}  // namespace
