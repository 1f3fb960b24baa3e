/*
 * Tests the road outside the tavern, along which passers-by walk between the castle end and the
 * forest end. The road asks a source for a type and a template, builds the figure, switches off
 * its own updates and moves it from point to point until it walks off the end and is destroyed.
 * Characters going home join the same list, and customers near the central point can be taken out
 * of it. Small fakes stand in for customer and spawner and record what the road asks of them,
 * while the scene sets points, source and prices before the tests run.
 */
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "game/characters/CustomerWalkPath.h"
#include "game/core/EventsModel.h"
#include "game/core/TimeModel.h"
#include "tests/game/characters/agents/AgentSceneFixture.h"
#include "tests/support/VecNear.h"

namespace characters_test {
namespace {

using testsupport::VecNear;

// A customer as the road sees it.
class FakeCustomer : public AiAgentBase, public IRoadCustomer {
 public:
  CustomerType GetCustomerType() const override { return type; }
  bool HasLeftTavern() const override { return hasLeft; }
  // Records the type the road passes in, which is how the tests see what kind of passer-by was
  // chosen.
  void RandomizeBody(CustomerType customerType) override { type = customerType; }
  void SetAnimation(float value) override { animation = value; }
  float AgentSpeed() const override { return speed; }

  CustomerType type = CustomerType::None;
  bool hasLeft = false;
  float animation = 0.0f;
  float speed = 3.0f;
  // Stays at 0 as long as the road keeps the component disabled, which proves that the road alone
  // moves the figure.
  int updates = 0;

 protected:
  void Update() override { ++updates; }
};

// The catalogue's character template and the spawner's type choice.
class FakeSource : public engine::Component, public IRoadCustomerSource {
 public:
  FakeSource() {
    prefab.name = "Customer";
    // The builder captures this source and reads its speed when a figure is built, so a test must
    // set the speed before it spawns anyone.
    prefab.build = [this](engine::Object& o) {
      FakeAnimator& animator = o.AddComponent<FakeAnimator>();
      FakeCustomer& customer = o.AddComponent<FakeCustomer>();
      customer.animator = &animator;
      customer.speed = speed;
    };
  }
  const engine::Prefab* GetCustomerPrefab(CustomerType type) const override {
    templatesAsked.push_back(type);
    return &prefab;
  }
  CustomerType GetCustomerTypeToSpawn(bool shouldSpawnSpecial) override {
    // The road may ask for ordinary types only; a request for a special guest fails the test right
    // here.
    EXPECT_FALSE(shouldSpawnSpecial);
    // Scripted types are used up from the front, and after that everyone is a Peasant.
    if (types.empty()) return CustomerType::Peasant;
    const CustomerType t = types.front();
    types.pop_front();
    return t;
  }

  engine::Prefab prefab;
  std::deque<CustomerType> types;
  mutable std::vector<CustomerType> templatesAsked;
  float speed = 3.0f;
};

// A road along z = -10 with points every `segment` units from x = 0 (the castle end); the central point
// is point 2.
struct RoadScene : AgentScene {
  CustomerWalkPath* road = nullptr;
  FakeSource* source = nullptr;
  engine::Object* pool = nullptr;

  explicit RoadScene(int count = 5, float segment = 2.0f) : AgentScene(1) {
    engine::Object& o = rt.CreateObject("Road");
    road = &o.AddComponent<CustomerWalkPath>();
    for (int i = 0; i < count; ++i) {
      engine::Object& p = rt.CreateObject("Road point " + std::to_string(i), &o);
      p.transform().set_position(Vec3(static_cast<float>(i) * segment, 0.0f, -10.0f));
      road->points.emplace_back(&p);
    }
    // Needs at least three points. Centre, points and source are all set before Init, which
    // prepares the road from them.
    road->centralPoint = road->points[2];
    source = &rt.CreateObject("Spawner").AddComponent<FakeSource>();
    road->SetCustomerSource(source);
    pool = &rt.CreateObject("Customer pool");
    road->Init(*pool);
    // No guests wanted by the tavern itself: Rate stays at 4 s (60 / (10 x 1.5)).
    root.TavernModel()->DeltaDrinkPrice = 20;
    TemporaryModel::I()->GameSpeed = 1;
  }

  FakeCustomer& Puppet(std::size_t i) const {
    // The cast is unchecked and holds only for figures that are FakeCustomers; a musician handed
    // to the road must not be read through it. The index matches the one used for the puppet data.
    return *static_cast<FakeCustomer*>(road->allCustomers()[i].get());
  }
  const CustomerWalkPath::CustomerPuppetData& Data(std::size_t i) const {
    return road->allCustomersPuppetData()[i];
  }
  // A customer standing at a place, handed to the road.
  FakeCustomer& Returning(const Vec3& at, float r) {
    // The first scripted number, r, decides the direction: below 0.5 the character heads for the
    // forest end, from 0.5 on for the castle.
    rt.SetRandom(std::make_unique<engine::ScriptedRandom>(std::vector<int>{}, std::vector<float>{r, 0.5f}));
    FakeCustomer& c = AddWalker<FakeCustomer>(at, "Customer going home");
    road->AddNewPuppet(c);
    return c;
  }
};

TEST(CustomerWalkPath, MeasuresItsRoadAndFindsTheEntrance) {
  RoadScene scene(5, 2.0f);
  // Five points make four segments of 2 units each, so 8 in all.
  EXPECT_FLOAT_EQ(scene.road->totalLength(), 8.0f);
  EXPECT_EQ(scene.road->centerNodeIndex(), 2);
  EXPECT_EQ(scene.road->CentralPoint(), scene.road->points[2].get());
}

TEST(CustomerWalkPath, ANewPasserByStartsAtItsEndOfTheRoad) {
  RoadScene scene;
  scene.road->SpawnCustomer(0.0f, true, std::nullopt);
  ASSERT_EQ(scene.road->allCustomers().size(), 1u);
  FakeCustomer& c = scene.Puppet(0);
  EXPECT_EQ(c.type, CustomerType::Peasant) << "no type given";
  EXPECT_EQ(scene.source->templatesAsked, std::vector<CustomerType>{CustomerType::Peasant});
  EXPECT_FLOAT_EQ(c.animation, 1.0f) << "walking";
  EXPECT_FALSE(c.enabled()) << "the road moves it";
  EXPECT_EQ(c.object().parent(), scene.pool);
  // The figure starts on the centre line; its sideways offset is stored at once but takes effect
  // only as it walks.
  EXPECT_TRUE(VecNear(c.transform().position(), Vec3(0.0f, 0.0f, -10.0f)));
  EXPECT_EQ(scene.Data(0).NextPointIndex, 1);
  EXPECT_TRUE(scene.Data(0).IsCastleToForest);
  EXPECT_FLOAT_EQ(scene.Data(0).Speed, 3.0f);
  EXPECT_GE(scene.Data(0).RandomOffset, 0.2f);
  EXPECT_LE(scene.Data(0).RandomOffset, 1.0f);

  struct Case {
    float distance;
    bool toForest;
    CustomerType type;
    float x;
    int next;
  };
  // The distance counts from the walker's own starting end. Walking to the castle with 3.0 gives x
  // = 8 - 3 = 5, between points 2 and 3, so the next point is the lower one, 2.
  const Case cases[] = {
      {2.5f, true, CustomerType::Knight, 2.5f, 2},   // 0.5 along the second segment, heading for point 2
      {0.0f, false, CustomerType::Wizard, 8.0f, 3},  // at the forest end
      {3.0f, false, CustomerType::Peasant, 5.0f, 2},
      {4.0f, true, CustomerType::Peasant, 4.0f, 2},  // exactly on point 2
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.distance);
    scene.road->SpawnCustomer(k.distance, k.toForest, k.type);
    // Each case adds one more passer-by, so the newest is always the last entry.
    const std::size_t i = scene.road->allCustomers().size() - 1;
    EXPECT_EQ(scene.Puppet(i).type, k.type);
    EXPECT_TRUE(VecNear(scene.Puppet(i).transform().position(), Vec3(k.x, 0.0f, -10.0f)));
    EXPECT_EQ(scene.Data(i).NextPointIndex, k.next);
    EXPECT_EQ(scene.Data(i).IsCastleToForest, k.toForest);
  }
}

TEST(CustomerWalkPath, PassersByKeepALaneOnTheirRightAndVanishAtTheEnd) {
  RoadScene scene(5, 10.0f);
  scene.root.TimeModel->IsDayEnded = true;  // no new passers-by
  scene.road->SpawnCustomer(0.0f, true, CustomerType::Peasant);
  scene.road->SpawnCustomer(0.0f, false, CustomerType::Peasant);
  FakeCustomer& east = scene.Puppet(0);
  FakeCustomer& west = scene.Puppet(1);
  const float eastOffset = scene.Data(0).RandomOffset, westOffset = scene.Data(1).RandomOffset;
  // In 5 s at 3 units a second each walks about 15 units, to about x = 15 and x = 40 - 15 = 25.
  // The limits below leave 2 units for the way over into the lane.
  scene.RunSeconds(5.0);
  // Walking +x the right is -z; walking -x it is +z.
  EXPECT_NEAR(east.transform().position().z, -10.0f - eastOffset, 0.01f);
  EXPECT_NEAR(west.transform().position().z, -10.0f + westOffset, 0.01f);
  EXPECT_GT(east.transform().position().x, 13.0f);
  EXPECT_LT(west.transform().position().x, 27.0f);
  EXPECT_EQ(east.updates, 0) << "their own updates are off";
  EXPECT_NEAR(Yaw(east.transform()), 90.0f, 1.0f) << "heading east";
  EXPECT_NEAR(Yaw(west.transform()), 270.0f, 1.0f);

  // The handle turns empty once its object is destroyed, so it can be tested later where a plain
  // pointer would dangle.
  engine::Handle<engine::Object> gone = &east.object();
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return scene.road->allCustomers().empty(); }, 20.0));
  // Leaving the list and being destroyed are separate steps; this frame lets the destruction
  // finish.
  scene.Frame();
  EXPECT_FALSE(gone) << "the road destroys who walks off its end";
}

TEST(CustomerWalkPath, AFastPasserByPassesSeveralPointsInOneFrame) {
  RoadScene scene(5, 2.0f);
  scene.source->speed = 300.0f;  // 5 units a frame
  scene.road->SpawnCustomer(0.0f, true, CustomerType::Peasant);
  scene.Frame();
  ASSERT_EQ(scene.road->allCustomers().size(), 1u);
  // Five units from x = 0 pass the points at 2 and 4 in one step, so the next target is point 3 at
  // x = 6. Advancing one point per frame would leave it at 2.
  EXPECT_EQ(scene.Data(0).NextPointIndex, 3);
  EXPECT_GT(scene.Puppet(0).transform().position().x, 4.0f);
}

TEST(CustomerWalkPath, ACharacterGoingHomeWalksFromTheEntranceToEitherEnd) {
  RoadScene scene(5, 2.0f);
  // 0.49 and 0.5 lie on either side of the limit between the two directions. Both walkers skip the
  // central point and head straight for its neighbour, 3 or 1.
  FakeCustomer& forest = scene.Returning(Vec3(4.0f, 0.0f, -4.0f), 0.49f);
  FakeCustomer& castle = scene.Returning(Vec3(4.0f, 0.0f, -4.0f), 0.5f);
  ASSERT_EQ(scene.road->allCustomers().size(), 2u);
  EXPECT_EQ(scene.Data(0).NextPointIndex, 3);
  EXPECT_TRUE(scene.Data(0).IsCastleToForest);
  EXPECT_EQ(scene.Data(1).NextPointIndex, 1);
  EXPECT_FALSE(scene.Data(1).IsCastleToForest);
  EXPECT_FALSE(forest.enabled());
  // Handing over the same character again must not add a second entry, or it would be moved twice
  // a frame.
  scene.road->AddNewPuppet(forest);
  EXPECT_EQ(scene.road->allCustomers().size(), 2u) << "handed over twice, walked once";

  scene.RunSeconds(1.0);
  EXPECT_GT(forest.transform().position().x, 4.0f);
  EXPECT_LT(castle.transform().position().x, 4.0f);
}

TEST(CustomerWalkPath, OnlyCustomersNearTheEntranceThatWereNeverInAreOffered) {
  RoadScene scene(5, 2.0f);
  // 1.5 units off on x and 2.5 on z still counts as near the entrance.
  FakeCustomer& near = scene.Returning(Vec3(5.5f, 0.0f, -12.5f), 0.2f);
  FakeCustomer& left = scene.Returning(Vec3(4.0f, 0.0f, -10.0f), 0.2f);
  left.hasLeft = true;
  scene.Returning(Vec3(7.5f, 0.0f, -10.0f), 0.2f);  // 3.5 away on x
  scene.Returning(Vec3(4.0f, 1.5f, -10.0f), 0.2f);  // too high
  // A plain walker is no road customer, so it is never offered although it stands exactly at the
  // centre.
  Walker& musician = scene.AddWalker(Vec3(4.0f, 0.0f, -10.0f), "Musician");
  scene.road->AddNewPuppet(musician);
  const auto close = scene.road->GetCustomersCloseToCenter();
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(close[0], &near);

  scene.road->RemovePotentialCustomerFromPool(near);
  EXPECT_TRUE(scene.road->GetCustomersCloseToCenter().empty());
  // Five were handed over and one was taken out; those that are not offered still stay on the
  // road.
  EXPECT_EQ(scene.road->allCustomers().size(), 4u);
  scene.road->RemovePotentialCustomerFromPool(near);
  EXPECT_EQ(scene.road->allCustomers().size(), 4u) << "not on the road: nothing";
}

TEST(CustomerWalkPath, RateFollowsTheGuestsOrTheParty) {
  RoadScene scene;
  TavernModel& tavern = *scene.root.TavernModel();
  tavern.DeltaDrinkPrice = 20;
  // 60 / (10 x 1.5) = 4 s between passers-by.
  EXPECT_FLOAT_EQ(CustomerWalkPath::Rate(), 4.0f) << "fewer than 10 guests a minute count as 10";
  tavern.DeltaDrinkPrice = -20;
  // At 125 guests the formula gives 60 / (125 x 1.5) = 0.32 s, so the lower limit can be seen only
  // above that number.
  ASSERT_GT(tavern.PeoplePerMinute(), 125.0f);
  EXPECT_FLOAT_EQ(CustomerWalkPath::Rate(), 0.32f) << "not below 0.32";
  tavern.DeltaDrinkPrice = 0;
  EXPECT_FLOAT_EQ(CustomerWalkPath::Rate(),
                  std::max(60.0f / (std::max(10.0f, tavern.PeoplePerMinute()) * 1.5f), 0.32f));

  EventsModel::I()->OngoingParty = TavernData::PartyData(TavernData::PartyType::Regular, 20, 0, 0, {}, 0, 0,
                                                         0, {}, 0.0f, FoodType::None, 1);
  ASSERT_EQ(EventsModel::I()->OngoingParty.TotalGuests(), 20);
  EXPECT_FLOAT_EQ(CustomerWalkPath::Rate(), 3.5f) << "420 / (20 + 100)";
}

TEST(CustomerWalkPath, OnePasserByPerRateWhileTheDayRuns) {
  // The road is 80 units long, about 27 s of walking, so nobody walks off while the passers-by are
  // being counted.
  RoadScene scene(5, 20.0f);
  scene.source->types = {CustomerType::Knight, CustomerType::Pirate};
  // Stops just short of the 4 s rate; the next 0.2 s cross it.
  scene.RunSeconds(3.9);
  EXPECT_TRUE(scene.road->allCustomers().empty());
  scene.RunSeconds(0.2);
  ASSERT_EQ(scene.road->allCustomers().size(), 1u);
  EXPECT_EQ(scene.Puppet(0).type, CustomerType::Knight);
  scene.RunSeconds(4.0);
  ASSERT_EQ(scene.road->allCustomers().size(), 2u);
  EXPECT_EQ(scene.Puppet(1).type, CustomerType::Pirate);

  scene.root.TimeModel->IsDayEnded = true;
  // Longer than two full rates, so a road that still added people would be found out.
  scene.RunSeconds(9.0);
  EXPECT_EQ(scene.road->allCustomers().size(), 2u) << "none added once the day has ended";
  EXPECT_TRUE(scene.RunUntilSeconds([&] { return scene.road->allCustomers().empty(); }, 30.0))
      << "they walk off";
}

TEST(CustomerWalkPath, AtHighGameSpeedsTheTimeBeyondOnePasserByAFrameIsNotSavedUp) {
  // At this speed a figure moves 1 unit a frame. 120 frames make 120 of the road's 160 units, so
  // nobody leaves and the count equals the number added.
  RoadScene scene(5, 40.0f);
  scene.root.TavernModel()->DeltaDrinkPrice = -20;  // Rate 0.32 s
  scene.rt.time().set_timeScale(20.0f);
  scene.RunSeconds(2.0);  // 120 frames of 1/3 s: one passer-by each
  EXPECT_EQ(scene.road->allCustomers().size(), 120u);
  // Each frame brings about 0.013 s more than the rate uses up. Over 120 frames this would grow to
  // 1.6 s, so the surplus has to be dropped.
  EXPECT_LE(scene.road->timer(), CustomerWalkPath::Rate());
  // Back at normal speed the road fills at the rate again, not in a burst.
  scene.rt.time().set_timeScale(1.0f);
  const std::size_t before = scene.road->allCustomers().size();
  scene.RunSeconds(1.0);
  // One second holds 1 / 0.32 = 3.1 rates, so three passers-by, plus one that may already be due.
  EXPECT_LE(scene.road->allCustomers().size(), before + 4);
}

TEST(CustomerWalkPath, ANewDayFillsTheRoadAtItsSteadyRate) {
  RoadScene scene(7, 20.0f);  // 120 units; Rate 4 s at 3 units a second: 10 passers-by
  scene.road->SpawnCustomer(0.0f, true, CustomerType::Peasant);
  // Clears the road before refilling it; the Peasant spawned above would otherwise make eleven.
  scene.road->OnNewDayStart({});
  scene.Frame();
  EXPECT_EQ(scene.road->allCustomers().size(), 10u) << "the old ones are gone";
  for (std::size_t i = 0; i < 10; ++i) {
    const Vec3 p = scene.Puppet(i).transform().position();
    // Measures from the end each walker started at, so both directions can be held to the same
    // limit.
    const float fromStart = scene.Data(i).IsCastleToForest ? p.x : 120.0f - p.x;
    EXPECT_LE(fromStart, 0.9f * 120.0f + 0.5f) << "within the first 90 % from its end";
  }

  scene.root.TimeModel->IsDayEnded = true;
  // The day is over, so the call must leave the ten figures as they are, neither clearing nor
  // refilling the road.
  scene.road->OnNewDayStart({});
  EXPECT_EQ(scene.road->allCustomers().size(), 10u) << "nothing once the day has ended";
}

TEST(CustomerWalkPath, PartyGuestsArePlacedBeforeTheTavern) {
  RoadScene scene(7, 20.0f);
  EventsModel::I()->OngoingParty = TavernData::PartyData(TavernData::PartyType::Regular, 60, 0, 0, {}, 0, 0,
                                                         0, {}, 0.0f, FoodType::None, 1);
  const std::vector<CustomerType> guests(60, CustomerType::PeasantRare);
  scene.road->OnNewDayStart(guests);
  // 420 / 160 s between passers-by: 120 / (2.625 x 3) = 15.2, so 16 more.
  std::size_t party = 0;
  for (std::size_t i = 0; i < scene.road->allCustomers().size(); ++i) {
    // The source hands out Peasants here, so the type alone separates party guests from ordinary
    // passers-by.
    if (scene.Puppet(i).type != CustomerType::PeasantRare) continue;
    ++party;
    const float x = scene.Puppet(i).transform().position().x;
    // The segment starting at the entrance ends at x = 60.
    if (scene.Data(i).IsCastleToForest) {
      // 0.9 x 60 = 54 is the farthest x in this direction; the other direction is mirrored at 120
      // - 54 = 66.
      EXPECT_LE(x, 0.9f * 60.0f + 1e-3f);
    } else {
      EXPECT_GE(x, 120.0f - 0.9f * 60.0f - 1e-3f);
    }
  }
  // Of the 60 guests 50 are placed, so the number put on the road is capped. With the 16 ordinary
  // passers-by that makes 66.
  EXPECT_EQ(party, 50u);
  EXPECT_EQ(scene.road->allCustomers().size(), 66u);
}

TEST(CustomerWalkPath, WhilePausedPassersByStandAndTheirAnimatorsStopAfterTheFirstFrame) {
  RoadScene scene;
  // The model's speed and the engine's time scale are set together, here and on resuming, so that
  // both agree on whether the game is paused.
  TemporaryModel::I()->GameSpeed = 0;
  scene.rt.time().set_timeScale(0.0f);
  scene.road->SpawnCustomer(1.0f, true, CustomerType::Peasant);
  FakeCustomer& c = scene.Puppet(0);
  FakeAnimator& animator = *c.object().GetComponent<FakeAnimator>();
  const Vec3 start = c.transform().position();
  scene.Frame();
  EXPECT_TRUE(animator.enabled) << "the first frame animates";
  scene.Frame();
  EXPECT_FALSE(animator.enabled);
  EXPECT_TRUE(VecNear(c.transform().position(), start));
  TemporaryModel::I()->GameSpeed = 1;
  scene.rt.time().set_timeScale(1.0f);
  scene.Frame();
  EXPECT_TRUE(animator.enabled) << "on screen and running (no body renderer counts as seen)";
}

TEST(CustomerWalkPath, DestroyAllEmptiesTheRoad) {
  RoadScene scene;
  scene.road->SpawnCustomer(0.0f, true, CustomerType::Peasant);
  FakeCustomer& c = scene.Returning(Vec3(4.0f, 0.0f, -4.0f), 0.2f);
  // One figure was built by the road and the other handed to it; DestroyAll must destroy both
  // kinds.
  engine::Handle<engine::Object> a = &scene.Puppet(0).object(), b = &c.object();
  scene.road->DestroyAll();
  EXPECT_TRUE(scene.road->allCustomers().empty());
  EXPECT_TRUE(scene.road->allCustomersPuppetData().empty());
  // The lists are empty right after the call, but the handles are checked only after a frame has
  // completed the destruction.
  scene.Frame();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

}  // namespace
}  // namespace characters_test
