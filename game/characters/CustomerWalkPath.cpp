/*
 * Keeps the road busy with walking characters: spawns them at an interval, moves them along the
 * road points in either direction and destroys them past the ends. Init has to come first, because
 * the day start and returning customers rely on the road length and centre index it stores. The
 * day start fills the road at once; afterwards Update adds, moves, turns and animates, in that
 * order. Characters near the centre can be taken off the road and put back later. Two parallel
 * lists hold the walkers, so both must change together.
 */
#include "game/characters/CustomerWalkPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "game/core/EventsModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"

namespace {

bool IsDayEnded() {
  const TimeModel* time = TimeModel::I();
  return time && time->IsDayEnded;
}

bool IsEventInProgress() {
  const EventsModel* events = EventsModel::I();
  return events && events->IsEventInProgress();
}

// Without a tavern this yields 0, which the callers' r < 0.5 tests read as walking from castle to
// forest.
float GetRandomValue() {
  TavernModel* tavern = TavernModel::I();
  return tavern ? tavern->GetRandomValue() : 0.0f;
}

}  // namespace

// The index must be in range, as it is not checked here; a point that no longer exists reads as
// the origin.
engine::Vec3 CustomerWalkPath::PointPosition(int index) const {
  const engine::Object* point = points[static_cast<std::size_t>(index)].get();
  return point ? point->transform().position() : engine::Vector3::zero;
}

void CustomerWalkPath::Init(engine::Object& pool) {
  customerPool = &pool;
  totalLength_ = 0.0f;
  for (int i = 0; i + 1 < PointCount(); ++i)
    totalLength_ += engine::Vector3::Distance(PointPosition(i), PointPosition(i + 1));
  // The last point is left out of the search, so a centre that is found has a road point after it.
  // If none matches, the index stays -1.
  centerNodeIndex_ = -1;
  for (int i = 0; i + 1 < PointCount(); ++i) {
    if (points[static_cast<std::size_t>(i)] && points[static_cast<std::size_t>(i)] == centralPoint) {
      centerNodeIndex_ = i;
      break;
    }
  }
  if (centerNodeIndex_ < 0)
    engine::Log::Error("CustomerWalkPath: the central point is not a road point before the last");
}

// Seconds between two passers-by. A party with 40 guests gives 420 / 140 = 3 s. Otherwise 30
// people per minute give 60 / 45 = 1.33 s, and from 125 per minute on the 0.32 s floor holds.
float CustomerWalkPath::Rate() {
  if (IsEventInProgress()) {
    return 420.0f / static_cast<float>(EventsModel::I()->OngoingParty.TotalGuests() + 100);
  }
  const TavernModel* tavern = TavernModel::I();
  const float peoplePerMinute =
      std::max(static_cast<float>(MinPeoplePerMinute), tavern ? tavern->PeoplePerMinute() : 0.0f);
  return std::max(60.0f / (peoplePerMinute * 1.5f), 0.32f);
}

// ---- Characters joining and leaving ---------------------------------------------------------------

void CustomerWalkPath::SpawnCustomer(float distancePassed, bool isCastleToForest,
                                     std::optional<CustomerType> customerType) {
  const CustomerType type = customerType.value_or(CustomerType::Peasant);
  IRoadCustomerSource* source = customerSource.get();
  const engine::Prefab* prefab = source ? source->GetCustomerPrefab(type) : nullptr;
  if (!prefab || PointCount() < 2) {
    engine::Log::Error("CustomerWalkPath: no character template or no road for a passer-by");
    return;
  }

  int s = isCastleToForest ? 0 : PointCount() - 1;
  const int d = isCastleToForest ? 1 : -1;
  engine::Vec3 position = PointPosition(s);
  bool moved = false;
  // Uses up the distance segment by segment. With points 10 apart and a distance of 14, the first
  // segment leaves 4, the second places the character 4 beyond its start, and s ends as the point
  // to walk to next.
  while (distancePassed > 0.0f) {
    const int n = s + d;
    if (n < 0 || n >= PointCount()) break;
    const engine::Vec3 segment = PointPosition(n) - PointPosition(s);
    const float length = engine::Vector3::Magnitude(segment);
    // Exactly at a road point the character stands on it, not back at the segment's start.
    if (distancePassed <= length)
      position = PointPosition(s) + engine::Vector3::Normalize(segment) * distancePassed;
    distancePassed -= length;
    s = n;
    moved = true;
  }

  engine::Object& character = runtime().Instantiate(*prefab, customerPool.get());
  character.transform().set_position(position);
  AiAgentBase* agent = character.GetComponent<AiAgentBase>();
  if (!agent) {
    engine::Log::Error("CustomerWalkPath: the character template has no walking agent");
    runtime().Destroy(character);
    return;
  }
  // The road sets the position itself in MovePuppets, so the agent stays disabled while its
  // character is a passer-by.
  agent->set_enabled(false);
  if (IRoadCustomer* customer = character.GetComponent<IRoadCustomer>()) {
    customer->RandomizeBody(type);
    customer->SetAnimation(1.0f);
  }

  CustomerPuppetData data;
  data.IsCastleToForest = isCastleToForest;
  data.NextPointIndex = moved ? s : s + d;
  data.Agent = agent;
  data.RandomOffset = runtime().random().Range(0.2f, 1.0f);
  data.TargetRotation = character.transform().rotation();
  data.Speed = agent->AgentSpeed();
  data.FramesAlive = 0;
  allCustomers_.emplace_back(agent);
  allCustomersPuppetData_.push_back(data);
}

// Puts a character on the road at the centre, heading either way at random: with the centre at
// index 3 its next point is 4 or 2. A second entry for the same agent would move it twice per
// frame.
void CustomerWalkPath::AddNewPuppet(AiAgentBase& agent) {
  for (const engine::Handle<AiAgentBase>& c : allCustomers_) {
    if (c == &agent) return;  // already on the road
  }
  const float r = runtime().random().value();
  CustomerPuppetData data;
  data.IsCastleToForest = r < 0.5f;
  data.NextPointIndex = data.IsCastleToForest ? centerNodeIndex_ + 1 : centerNodeIndex_ - 1;
  data.Agent = &agent;
  data.RandomOffset = runtime().random().Range(0.2f, 1.0f);
  data.TargetRotation = agent.transform().rotation();
  data.Speed = agent.AgentSpeed();
  data.FramesAlive = 0;
  allCustomers_.emplace_back(&agent);
  allCustomersPuppetData_.push_back(data);
  agent.set_enabled(false);
}

std::vector<engine::Handle<AiAgentBase>> CustomerWalkPath::GetCustomersCloseToCenter() const {
  std::vector<engine::Handle<AiAgentBase>> result;
  const engine::Object* center = centralPoint.get();
  if (!center) return result;
  const engine::Vec3 c = center->transform().position();
  for (const engine::Handle<AiAgentBase>& handle : allCustomers_) {
    const AiAgentBase* agent = handle.get();
    if (!agent) continue;
    const IRoadCustomer* customer = agent->GetComponent<IRoadCustomer>();
    // Those who have already been in the tavern are not offered again.
    if (!customer || customer->HasLeftTavern()) continue;
    if (StructureModel::AreClose(agent->transform().position(), c, 3.0f)) result.push_back(handle);
  }
  return result;
}

void CustomerWalkPath::RemoveAt(std::size_t index) {
  allCustomers_.erase(allCustomers_.begin() + static_cast<std::ptrdiff_t>(index));
  allCustomersPuppetData_.erase(allCustomersPuppetData_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Only takes the character off the road; it is not destroyed, and its agent stays as disabled as
// it was.
void CustomerWalkPath::RemovePotentialCustomerFromPool(const AiAgentBase& customer) {
  for (std::size_t i = 0; i < allCustomers_.size(); ++i) {
    if (allCustomers_[i] == &customer) {
      RemoveAt(i);
      return;
    }
  }
}

void CustomerWalkPath::DestroyAll() {
  for (const engine::Handle<AiAgentBase>& handle : allCustomers_) {
    if (AiAgentBase* agent = handle.get()) runtime().Destroy(agent->object());
  }
  allCustomers_.clear();
  allCustomersPuppetData_.clear();
}

void CustomerWalkPath::OnNewDayStart(const std::vector<CustomerType>& customersToSpawnList) {
  if (IsDayEnded()) return;
  DestroyAll();
  if (IsEventInProgress()) {
    // Up to and including the segment that starts at the central point.
    float c = 0.0f;
    // With five points 10 apart and the centre at index 2, c is 30 of 40. Party guests from the
    // castle then start within 27 of their end, those from the forest within 9 of theirs.
    for (int i = 0; i <= centerNodeIndex_ && i + 1 < PointCount(); ++i)
      c += engine::Vector3::Distance(PointPosition(i), PointPosition(i + 1));
    const std::size_t count =
        std::min(customersToSpawnList.size(), static_cast<std::size_t>(MaxCustomersToSpawnOnNewDay));
    for (std::size_t i = 0; i < count; ++i) {
      // Drawn in separate statements because the evaluation order of function arguments is
      // unspecified, which would leave the order of the draws open.
      const float r1 = GetRandomValue();
      const float r2 = GetRandomValue();
      SpawnCustomer((r1 < 0.5f ? c : totalLength_ - c) * r2 * 0.9f, r1 < 0.5f, customersToSpawnList[i]);
    }
  }
  IRoadCustomerSource* source = customerSource.get();
  // The time to walk the whole road divided by the spawn interval, which is how many walkers a
  // steady flow keeps on it. A 60 s walk at one per 2 s gives 30; a fraction rounds up.
  const float k = totalLength_ / (Rate() * AiAgentBase::DefaultAgentSpeed);
  for (int i = 1; static_cast<float>(i - 1) < k; ++i) {
    const float r1 = GetRandomValue();
    const float r2 = GetRandomValue();
    const CustomerType type = source ? source->GetCustomerTypeToSpawn(false) : CustomerType::Peasant;
    SpawnCustomer(r1 * 0.9f * totalLength_, r2 < 0.5f, type);
  }
}

// ---- Per frame -------------------------------------------------------------------------------------

void CustomerWalkPath::Update() {
  const float deltaTime = time().deltaTime();
  // After the day's end nobody new appears, but those on the road still walk to its end.
  if (!IsDayEnded()) {
    timer_ += deltaTime;
    const float rate = Rate();
    if (timer_ > rate) {
      // Subtracting keeps the remainder, so the average interval holds: 1.6 s against a rate of
      // 1.5 s leaves 0.1 s.
      timer_ -= rate;
      const float r = GetRandomValue();
      IRoadCustomerSource* source = customerSource.get();
      SpawnCustomer(0.0f, r < 0.5f, source ? source->GetCustomerTypeToSpawn(false) : CustomerType::Peasant);
    }
    // One new passer-by per frame at most; at high game speeds the time beyond that is dropped
    // rather than saved up into a burst of passers-by later.
    timer_ = std::min(timer_, rate);
  }

  // Runs before the turning below, which needs the target rotations set here.
  MovePuppets(deltaTime);

  for (const CustomerPuppetData& data : allCustomersPuppetData_) {
    if (AiAgentBase* agent = data.Agent.get()) {
      engine::Transform& t = agent->transform();
      t.set_rotation(engine::Quaternion::RotateTowards(t.rotation(), data.TargetRotation, 90.0f * deltaTime));
    }
  }

  const bool isRunning = TemporaryModel::I()->GameSpeed > 0;
  for (CustomerPuppetData& data : allCustomersPuppetData_) {
    if (AiAgentBase* agent = data.Agent.get())
      agent->SetAnimatorEnabled(data.FramesAlive <= 0 || (isRunning && agent->IsVisibleFromCamera()));
    data.FramesAlive += 1;
  }
}

void CustomerWalkPath::MovePuppets(float deltaTime) {
  std::size_t i = 0;
  while (i < allCustomersPuppetData_.size()) {
    CustomerPuppetData& data = allCustomersPuppetData_[i];
    AiAgentBase* agent = data.Agent.get();
    if (!agent) {
      // Destroyed by someone else (a wall built over it): nothing left to walk.
      RemoveAt(i);
      continue;
    }
    engine::Transform& t = agent->transform();
    float budget = data.Speed * deltaTime;
    // One frame may pass several points: with a budget of 5 and a point 3 away, the character
    // reaches it and spends the other 2 towards the next.
    while (data.NextPointIndex >= 0 && data.NextPointIndex < PointCount()) {
      const engine::Vec3 target = PointPosition(data.NextPointIndex);
      const int prevIndex = data.IsCastleToForest ? data.NextPointIndex - 1 : data.NextPointIndex + 1;
      const engine::Vec3 prev = data.NextPointIndex == 0 || prevIndex < 0 || prevIndex >= PointCount()
                                    ? target
                                    : PointPosition(prevIndex);
      const engine::Vec3 d = target - prev;
      // A lane beside the centre line, on the same side of the walking direction both ways.
      const engine::Vec3 side = engine::Vector3::Normalize(engine::Vec3(d.z, 0.0f, -d.x));
      // Walking towards +z shifts the lane to +x, walking back shifts it to -x, so on a straight
      // stretch opposing walkers pass at least 0.4 apart.
      const engine::Vec3 aim = target + side * data.RandomOffset;
      const engine::Vec3 position = t.position();
      data.TargetRotation = engine::Quaternion::Euler(
          0.0f, std::atan2(aim.x - position.x, aim.z - position.z) * 57.29578f, 0.0f);
      const engine::Vec3 delta = aim - position;
      const float length = engine::Vector3::Magnitude(delta);
      // Dividing by length happens only when it exceeds the budget, so a character already at its
      // aim causes no division by zero.
      if (budget < length) {
        t.set_position(position + delta / length * budget);
      } else {
        t.set_position(aim);
      }
      budget -= length;
      // The small tolerance also counts a step that ends just short of the aim as an arrival.
      if (engine::Vector3::Distance(t.position(), aim) < 0.1f)
        data.NextPointIndex += data.IsCastleToForest ? 1 : -1;
      if (budget <= 0.0f) break;
    }
    // Past either end, at -1 or PointCount(), the walk is over and the character goes along with
    // its entries.
    if (data.NextPointIndex < 0 || data.NextPointIndex >= PointCount()) {
      runtime().Destroy(agent->object());
      RemoveAt(i);
      continue;
    }
    ++i;
  }
}
