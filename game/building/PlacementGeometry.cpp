/*
 * Answers overlap, obstacle and snapping questions from the saved prop states, the wall records
 * and the scene, keeping nothing between calls but the scene pointer. Most overlap tests turn a
 * prop's state into a box with GetPropBounds and check it against a wall's sample points or a
 * tile. Snapping takes two steps: a search finds the wall or pillar, trying the pointer's ray
 * first and then the nodes of the viewed floor, and a Snap is made from it, of which the public
 * getters hand out the rotation or the position. Both obstacle queries fill their lists through
 * CollectBounds.
 */
#include "game/building/PlacementGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/building/ITavernScene.h"
#include "game/building/IWallEditorQueries.h"
#include "game/building/PropController.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/UtilExtensionMethods.h"
#include "game/core/VisualSettings.h"

namespace {

using engine::Bounds;
using engine::Vec3;

// Offsets along the wall from its centre. A box that meets the wall only beyond 1.5 from the
// centre, say from 1.6 on, holds no sample and does not count as overlapping.
constexpr float kWallSamples[] = {-1.5f, -0.5f, 0.5f, 1.5f};
constexpr float kStairsRise = 2.5f;
constexpr float kStairsHeight = 5.0f;
constexpr float kPropGap = 0.1f;
// More than the 1.0 between two wall samples, so even a box made from two equal points cannot slip
// between them: anywhere from -1.5 to 1.5 along the wall it covers at least one.
constexpr float kMinCustomBoundsSize = 1.1f;
constexpr float kWallSearchReach = 2.0f;
constexpr float kPillarReach = 1.5f;
constexpr float kWallReach = 1.5f;
constexpr float kPillarFootprintFactor = 0.001f;
constexpr float kHighPropFootprintFactor = 0.99f;

int ShownFloor() {
  return TemporaryModel::I()->CurrentLevel;
}

// Null without a tavern model too, so callers handle a missing model and a missing state with one
// check.
const PropState* StateOf(int propId) {
  const TavernModel* tavern = TavernModel::I();
  return tavern ? tavern->GetPropState(propId) : nullptr;
}

// A node's world height. Props hang under a few parents that are only moved (the storeys' props
// parents): under those it is the parent's height plus the node's own, which the node's world matrix
// would give to the bit, and the rescan need not work out the matrices of thousands of props.
class MovedParents {
 public:
  float WorldHeight(const engine::Transform& node) {
    const engine::Transform* parent = node.parent();
    if (!parent) return node.localPosition().y;
    // The matrix is examined once for each run of nodes under the same parent. The result is not
    // refreshed, so an instance must not be kept while that parent can move; CollectBounds makes a
    // new one for each call.
    if (parent != last_) {
      last_ = parent;
      const engine::Mat4& toWorld = parent->localToWorldMatrix();
      // Three identity columns mean that the parent neither turns nor scales, so the fourth
      // column's y is a plain offset: a parent at 8 and a node at local height 0.5 give 8.5.
      moved_ = toWorld[0] == engine::Vec4(1, 0, 0, 0) && toWorld[1] == engine::Vec4(0, 1, 0, 0) &&
               toWorld[2] == engine::Vec4(0, 0, 1, 0) && toWorld[3].w == 1.0f;
      height_ = toWorld[3].y;
    }
    const engine::Vec3 local = node.localPosition();
    // The matrix's zero terms are no longer zero for an infinite x or z.
    if (moved_ && std::isfinite(local.x) && std::isfinite(local.z)) return local.y + height_;
    return node.position().y;
  }

 private:
  // Null matches no real parent, so the first parented node always fills in moved_ and height_
  // before they are read.
  const engine::Transform* last_ = nullptr;
  bool moved_ = false;
  float height_ = 0.0f;
};

}  // namespace

PlacementGeometry::PlacementGeometry(ITavernScene& scene) : scene_(&scene) {}

Bounds PlacementGeometry::GetPropBounds(const PropState& state) const {
  const bool isStairs = VisualSettings::I()->IsStairs(state.PrefabId);
  Vec3 centre = scene_->GetPropWorldPos(state);
  // Half the stairs' height, so the box stands on the prop's position instead of being centred on
  // it: stairs at height 0 fill 0 to 5 and so take in height 4, where the next floor lies.
  if (isStairs) centre.y += kStairsRise;
  const Vec3 size(static_cast<float>(state.WorldWidth()) - kPropGap, isStairs ? kStairsHeight : 1.0f,
                  static_cast<float>(state.WorldHeight()) - kPropGap);
  return Bounds(centre, size);
}

// The points' own heights are ignored. For floor 2, two points 4 apart in x with the same z give a
// box of 4 x 1 x 1.1 that spans heights 7.5 to 8.5.
Bounds PlacementGeometry::CreateCustomBounds(const Vec3& pos1, const Vec3& pos2, int level) {
  const Vec3 centre((pos1.x + pos2.x) / 2.0f, 4.0f * static_cast<float>(level), (pos1.z + pos2.z) / 2.0f);
  const Vec3 size(std::max(std::abs(pos1.x - pos2.x), kMinCustomBoundsSize), 1.0f,
                  std::max(std::abs(pos1.z - pos2.z), kMinCustomBoundsSize));
  return Bounds(centre, size);
}

bool PlacementGeometry::IsPropOverlappingWithSpecificWall(const Bounds& box, const Vec3& wallPosition,
                                                          int wallRotation) {
  // A wall at x = 10 with rotation 0 is sampled at 8.5, 9.5, 10.5 and 11.5. A box 1.9 wide centred
  // at x = 9 covers 8.05 to 9.95 and so holds the first, provided it also spans the wall's y and
  // z.
  for (float offset : kWallSamples) {
    const Vec3 sample =
        wallRotation == 0 ? wallPosition + Vec3(offset, 0.0f, 0.0f) : wallPosition + Vec3(0.0f, 0.0f, offset);
    if (box.Contains(sample)) return true;
  }
  return false;
}

bool PlacementGeometry::IsPropOverlappingWithAnyWall(int propId) const {
  const PropState* state = StateOf(propId);
  const StructureModel* structure = StructureModel::I();
  if (!state || !structure) return false;
  const Bounds box = GetPropBounds(*state);
  // No floor filter is needed: an ordinary box is 1 high and cannot hold samples a storey away,
  // while the box of stairs should meet the walls of the floor above.
  for (const WallData& wall : structure->WallDataList) {
    if (IsPropOverlappingWithSpecificWall(box, wall.Position, wall.Rotation)) return true;
  }
  return false;
}

bool PlacementGeometry::IsCustomBoundsOverlappingWithAnyWall(const Bounds& box) {
  const StructureModel* structure = StructureModel::I();
  if (!structure) return false;
  // The floor is read back from the box, so its centre must be at the height of the floor meant,
  // as CreateCustomBounds puts it.
  const int floor = StructureModel::CalculateLevel(box.center().y);
  for (const WallData& wall : structure->WallDataList) {
    if (wall.Level != floor || !StructureModel::AreClose(wall.Position, box.center(), kWallSearchReach))
      continue;
    if (IsPropOverlappingWithSpecificWall(box, wall.Position, wall.Rotation)) return true;
  }
  return false;
}

bool PlacementGeometry::IsAnyPropOverlappingWithSpecificWall(const Vec3& wallPosition,
                                                             int wallRotation) const {
  const VisualSettings& catalogue = *VisualSettings::I();
  const int shown = ShownFloor();
  for (const PropController* prop : scene_->InstantiatedProps()) {
    const PropState* state = prop ? StateOf(prop->Id) : nullptr;
    // Stairs are kept whatever their floor because their box rises past the next one. No floor is
    // passed in, so the wall is expected to stand on the viewed floor.
    if (!state || (state->Level != shown && !catalogue.IsStairs(state->PrefabId))) continue;
    if (IsPropOverlappingWithSpecificWall(GetPropBounds(*state), wallPosition, wallRotation)) return true;
  }
  return false;
}

bool PlacementGeometry::IsAnyPropOverlappingWithSpecificTile(const Vec3& floorTileCentre, int level) const {
  // The tile is a flat plate, which a prop's box crosses because it reaches 0.5 above and below
  // the prop's position. A 1-wide prop standing just outside, 2.5 from the tile's centre, starts
  // at 2.05 and misses the tile's edge at 2.
  const Bounds tile(floorTileCentre, Vec3(4.0f, 0.0f, 4.0f));
  for (const PropController* prop : scene_->InstantiatedProps()) {
    const PropState* state = prop ? StateOf(prop->Id) : nullptr;
    if (!state || state->Level != level) continue;
    if (GetPropBounds(*state).Intersects(tile)) return true;
  }
  return false;
}

bool PlacementGeometry::IsPropOverlappingWithAnyHighProps(int propId) const {
  const TavernModel* tavern = TavernModel::I();
  const PropState* state = StateOf(propId);
  // A state can only come from an existing tavern model, so tavern needs no check of its own
  // below.
  if (!state) return false;
  const VisualSettings& catalogue = *VisualSettings::I();
  const VisualSettings::PropInfo* info = catalogue.FindPropInfo(state->PrefabId);
  if (!info || !info->IsHighProp) return false;
  const float a = info->IsPlacedNearPillars ? kPillarFootprintFactor : kHighPropFootprintFactor;
  const Vec3 p = scene_->GetPropWorldPos(*state);
  for (const PropState& other : tavern->PropStates) {
    // The preview prop never blocks another prop, but it may itself be the one asked about.
    if (other.Id == TavernModel::FakePropId || other.Level != state->Level || other.Id == propId) continue;
    const VisualSettings::PropInfo* otherInfo = catalogue.FindPropInfo(other.PrefabId);
    if (!otherInfo || !otherInfo->IsHighProp) continue;
    const float b = otherInfo->IsPlacedNearPillars ? kPillarFootprintFactor : kHighPropFootprintFactor;
    const Vec3 q = scene_->GetPropWorldPos(other);
    // Half the sum of the shrunken footprints. High props 2 and 1 wide reach (1.98 + 0.99) / 2 =
    // 1.485, so at 1.5 apart they are free. A 1-wide pillar decoration beside a 1-wide high prop
    // reaches 0.4955, and two such decorations only 0.001. Both axes must be within reach for an
    // overlap.
    const float reachX =
        (a * static_cast<float>(state->WorldWidth()) + b * static_cast<float>(other.WorldWidth())) * 0.5f;
    const float reachZ =
        (a * static_cast<float>(state->WorldHeight()) + b * static_cast<float>(other.WorldHeight())) * 0.5f;
    if (std::abs(p.x - q.x) < reachX && std::abs(p.z - q.z) < reachZ) return true;
  }
  return false;
}

std::vector<PropState> PlacementGeometry::GetStairsAtLevel(int level) {
  std::vector<PropState> stairs;
  const TavernModel* tavern = TavernModel::I();
  if (level < 0 || !tavern) return stairs;
  const VisualSettings& catalogue = *VisualSettings::I();
  for (const PropState& state : tavern->PropStates) {
    if (state.Id != TavernModel::FakePropId && state.Level == level && catalogue.IsStairs(state.PrefabId))
      stairs.push_back(state);
  }
  return stairs;
}

std::vector<PathfindingObstacle> PlacementGeometry::GetAllBounds(int level) const {
  std::vector<std::vector<PathfindingObstacle>> floors(1);
  CollectBounds(level, level, floors);
  // The element has to be moved explicitly, since returning a part of a local would copy it.
  return std::move(floors.front());
}

std::vector<std::vector<PathfindingObstacle>> PlacementGeometry::GetAllBoundsUpTo(int lastLevel) const {
  // A negative lastLevel becomes zero lists instead of a huge unsigned size, and CollectBounds
  // then returns before it indexes any of them.
  std::vector<std::vector<PathfindingObstacle>> floors(static_cast<std::size_t>(std::max(lastLevel + 1, 0)));
  CollectBounds(0, lastLevel, floors);
  return floors;
}

// The caller must already have sized floors to lastLevel - firstLevel + 1 lists, as the index is
// not checked. Boxes are appended in the order customers, props, walls.
void PlacementGeometry::CollectBounds(int firstLevel, int lastLevel,
                                      std::vector<std::vector<PathfindingObstacle>>& floors) const {
  if (lastLevel < firstLevel) return;
  const auto at = [&](int level) -> std::vector<PathfindingObstacle>& {
    return floors[static_cast<std::size_t>(level - firstLevel)];
  };
  std::vector<Bounds> customers;
  for (int level = firstLevel; level <= lastLevel; ++level) {
    customers.clear();
    scene_->CollectCustomerBounds(level, customers);
    for (const Bounds& box : customers)
      at(level).push_back({box, 0});
  }

  const auto props = scene_->InstantiatedProps();
  std::vector<Bounds> boxes;
  MovedParents parents;
  for (const PropController* prop : props) {
    if (!prop || prop->PropType == TavernData::PropType::Carpet || prop->ShouldBeNearWall ||
        prop->ShouldBeNearPillar)
      continue;
    // Boxes first: a prop with none stands in nobody's way, and its floor need not be found.
    boxes.clear();
    prop->AppendObstacleBounds(boxes);
    if (boxes.empty()) continue;
    // Stairs stand in the way on every floor.
    const bool isStairs = UtilExtensionMethods::IsStairs(prop->PropType);
    // Stairs are given firstLevel so that they pass the range check without a height lookup, and
    // the loop below then runs to lastLevel: for floors 0 to 2 their boxes enter all three lists.
    // Any other prop enters one.
    const int level =
        isStairs ? firstLevel : StructureModel::CalculateLevel(parents.WorldHeight(prop->transform()));
    if (level < firstLevel || level > lastLevel) continue;
    const int padding = prop->GetBoundPadding();
    for (int l = level; l <= (isStairs ? lastLevel : level); ++l) {
      for (const Bounds& box : boxes)
        at(l).push_back({box, padding});
    }
  }

  if (const IWallEditorQueries* walls = scene_->WallEditor()) {
    for (int level = firstLevel; level <= lastLevel; ++level) {
      for (const Bounds& box : walls->GetAllWallBounds(level))
        at(level).push_back({box, 1});
    }
  }
}

// Without a wall editor every point counts as free. The walls asked about are those of the viewed
// floor, whatever the point's height.
bool PlacementGeometry::IsFreeOfWalls(const Vec3& point) const {
  const IWallEditorQueries* walls = scene_->WallEditor();
  return !walls || !walls->IsAnyWallClose(point, ShownFloor());
}

// A pillar under the pointer wins whatever its distance from the prop. Otherwise the first pillar
// in list order that is not tagged short and is less than 1.5 away is taken, without a point, so
// SnapTowardsPillar measures from the prop instead.
PlacementGeometry::ClosestPillar PlacementGeometry::GetClosestPillar(const Vec3& propPosition) const {
  const IWallEditorQueries* walls = scene_->WallEditor();
  if (!walls) return {};
  const IWallEditorQueries::RaycastResult hit = walls->GetClosestPillarFromRaycast();
  if (hit.object) return {hit.point, hit.object};
  for (engine::Object* pillar : walls->GetBuiltPillarsAtLevel(ShownFloor())) {
    if (!pillar || pillar->CompareTag("ShortPillar")) continue;
    if (engine::Vector3::Distance(pillar->transform().position(), propPosition) < kPillarReach)
      return {std::nullopt, pillar};
  }
  return {};
}

PlacementGeometry::Snap PlacementGeometry::SnapTowardsPillar(const Vec3& propPosition) const {
  const ClosestPillar closest = GetClosestPillar(propPosition);
  if (!closest.pillar) return {};
  const Vec3 pillar = closest.pillar->transform().position();
  const Vec3 reference = closest.point ? *closest.point : propPosition;
  const float dx = pillar.x - reference.x;
  const float dz = pillar.z - reference.z;
  const float ax = std::abs(dx);
  const float az = std::abs(dz);
  // The larger offset picks the side on which the reference lies. With the pillar at (10, 4) in x
  // and z and the reference at (9.4, 4.1), dx is 0.6 and dz -0.1, so the prop goes to x = 9.5
  // turned 270, if (8, 4) is free. A blocked side is not replaced by another, and equal offsets
  // give no snap.
  if (dx > 0 && ax > az && IsFreeOfWalls(pillar + Vec3(-2.0f, 0.0f, 0.0f)))
    return {270, pillar + Vec3(-0.5f, 0.0f, 0.0f)};
  if (dx < 0 && ax > az && IsFreeOfWalls(pillar + Vec3(2.0f, 0.0f, 0.0f)))
    return {90, pillar + Vec3(0.5f, 0.0f, 0.0f)};
  if (dz < 0 && ax < az && IsFreeOfWalls(pillar + Vec3(0.0f, 0.0f, 2.0f)))
    return {0, pillar + Vec3(0.0f, 0.0f, 0.5f)};
  if (dz > 0 && ax < az && IsFreeOfWalls(pillar + Vec3(0.0f, 0.0f, -2.0f)))
    return {180, pillar + Vec3(0.0f, 0.0f, -0.5f)};
  return {};
}

// Rotation and position each run the whole search again, pointer ray included, so they belong
// together only if the pointer and the scene stay unchanged between the two calls.
int PlacementGeometry::GetPropRotationTowardsPillar(const Vec3& propPosition) const {
  return SnapTowardsPillar(propPosition).rotation;
}

std::optional<Vec3> PlacementGeometry::GetPropPositionTowardsPillar(const Vec3& propPosition) const {
  return SnapTowardsPillar(propPosition).position;
}

// With a wall under the pointer only that wall is considered, and distances are measured from the
// hit point without a limit. Otherwise all built walls of the viewed floor compete, measured from
// the prop, and a point must be less than 1.5 away.
PlacementGeometry::ClosestWall PlacementGeometry::GetClosestWallPosition(const Vec3& propPosition,
                                                                         bool isCurtain) const {
  const IWallEditorQueries* walls = scene_->WallEditor();
  StructureModel* structure = StructureModel::I();
  if (!walls || !structure) return {};
  const Vec3 camera = scene_->MainCameraPosition();

  // The five candidate points of a wall node and the facing axis towards the camera's side.
  struct Candidates {
    // The centre, then one unit to either side along the wall, then two units to either side,
    // which are the corner points.
    Vec3 c[5];
    Vec3 facing;
    const WallData* record;
    bool bearsWallProps;
    bool bearsAnything;
    bool plain;
  };
  auto candidatesOf = [&](const engine::Object& wall) {
    Candidates k{};
    const Vec3 c0 = wall.transform().position();
    const Vec3 right = wall.transform().right();
    const Vec3 forward = wall.transform().forward();
    k.c[0] = c0;
    k.c[1] = c0 + right;
    k.c[2] = c0 - right;
    k.c[3] = c0 + 2.0f * right;
    k.c[4] = c0 - 2.0f * right;
    // Of the two normals, the one whose side is nearer the camera, so that corners are tested on
    // the side the player sees.
    k.facing =
        engine::Vector3::Distance(camera, c0 + forward) < engine::Vector3::Distance(camera, c0 - forward)
            ? forward
            : -forward;
    // Without a record all three flags stay false, so both searches drop the wall before they read
    // the record's type.
    k.record = structure->GetWallData(c0);
    k.bearsWallProps = k.record && k.record->CanSupportWallProps();
    k.bearsAnything = k.bearsWallProps || (k.record && k.record->CanSupportPillarProps());
    k.plain = k.record && k.record->StructureType == TavernData::StructureType::Wall && k.bearsWallProps &&
              !isCurtain;
    return k;
  };
  // Tests the point 2 along the wall and 2 out towards the camera, where a 4-long wall leaving
  // that corner at a right angle has its middle. For a centre at (10, 4) in x and z, right along x
  // and facing along +z, side 1 tests (12, 6).
  auto cornerFree = [&](const Candidates& k, float side) {
    const Vec3 right = (k.c[3] - k.c[0]) / 2.0f;
    return IsFreeOfWalls(k.c[0] + 2.0f * k.facing + side * 2.0f * right);
  };

  const IWallEditorQueries::RaycastResult hit = walls->GetClosestWallFromRaycast();
  if (hit.object) {
    const Candidates k = candidatesOf(*hit.object);
    if (!k.bearsAnything) return {};
    float d[5];
    for (int i = 0; i < 5; ++i)
      d[i] = engine::Vector3::Distance(hit.point, k.c[i]);
    std::optional<Vec3> best;
    float bestDistance = std::numeric_limits<float>::max();
    const TavernData::StructureType type = k.record->StructureType;
    const bool c0Fits =
        isCurtain ? (type == TavernData::StructureType::Door || type == TavernData::StructureType::Window)
                  : type == TavernData::StructureType::Wall;
    // The comparisons are strict, so on a tie the earlier candidate stays. On a plain wall, a hit
    // 0.6 along from the centre is 0.4 from c[1] and snaps there; at exactly 0.5 the centre keeps
    // it. A curtain can only take the centre.
    if (d[0] < std::numeric_limits<float>::max() && k.bearsWallProps && c0Fits)
      best = k.c[0], bestDistance = d[0];
    if (k.plain && d[1] < bestDistance) best = k.c[1], bestDistance = d[1];
    if (k.plain && d[2] < bestDistance) best = k.c[2], bestDistance = d[2];
    if (!isCurtain && d[3] < bestDistance && cornerFree(k, 1.0f)) best = k.c[3], bestDistance = d[3];
    if (!isCurtain && d[4] < bestDistance && cornerFree(k, -1.0f)) best = k.c[4], bestDistance = d[4];
    // The wall is returned even when no point fitted; SnapTowardsWall checks for both.
    return {best, hit.object};
  }

  ClosestWall result;
  // Shared by all walls, so each candidate must beat the best of every wall before it. Where two
  // walls offer the same corner at equal distance, the earlier in the list keeps it.
  float bestDistance = std::numeric_limits<float>::max();
  for (engine::Object* wall : walls->GetBuiltWallsAtLevel(ShownFloor())) {
    if (!wall) continue;
    const Candidates k = candidatesOf(*wall);
    if (!k.bearsAnything) continue;
    float d[5];
    for (int i = 0; i < 5; ++i)
      d[i] = engine::Vector3::Distance(propPosition, k.c[i]);
    auto accept = [&](int i) {
      result.point = k.c[i];
      result.wall = wall;
      bestDistance = d[i];
    };
    const TavernData::StructureType type = k.record->StructureType;
    const bool c0Fits =
        isCurtain ? type == TavernData::StructureType::Window : type == TavernData::StructureType::Wall;
    if (d[0] < bestDistance && d[0] < kWallReach && k.bearsWallProps && c0Fits) accept(0);
    if (k.plain && d[1] < bestDistance && d[1] < kWallReach) accept(1);
    if (k.plain && d[2] < bestDistance && d[2] < kWallReach) accept(2);
    if (!isCurtain && d[3] < bestDistance && d[3] < kWallReach && cornerFree(k, 1.0f)) accept(3);
    if (!isCurtain && d[4] < bestDistance && d[4] < kWallReach && cornerFree(k, -1.0f)) accept(4);
  }
  return result;
}

PlacementGeometry::Snap PlacementGeometry::SnapTowardsWall(const Vec3& propPosition, bool isCurtain) const {
  const ClosestWall closest = GetClosestWallPosition(propPosition, isCurtain);
  StructureModel* structure = StructureModel::I();
  if (!closest.point || !closest.wall || !structure) return {};
  const WallData* record = structure->GetWallData(closest.wall->transform().position());
  if (!record) return {};
  const Vec3& p = *closest.point;
  Vec3 a, b;
  int turn;
  // The prop is moved off the wall's line by 0.5 across it: in x for a wall along z, in z for a
  // wall along x.
  if (record->Rotation != 0) {
    a = p + Vec3(-0.5f, 0.0f, 0.0f);
    b = p + Vec3(0.5f, 0.0f, 0.0f);
    turn = 270;
  } else {
    a = p + Vec3(0.0f, 0.0f, -0.5f);
    b = p + Vec3(0.0f, 0.0f, 0.5f);
    turn = 180;
  }
  const Vec3 camera = scene_->MainCameraPosition();
  // The side nearer the camera wins, and b on a tie. For a wall along x and a point at z = 4, a
  // camera at z = -5 gives z = 3.5 and 180, one at z = 20 gives z = 4.5 and 0.
  if (engine::Vector3::Distance(camera, a) < engine::Vector3::Distance(camera, b)) return {turn, a};
  return {turn - 180, b};
}

int PlacementGeometry::GetPropRotationTowardsWall(const Vec3& propPosition, bool isCurtain) const {
  return SnapTowardsWall(propPosition, isCurtain).rotation;
}

// Empty exactly when the rotation is -1, since a Snap sets both or neither.
std::optional<Vec3> PlacementGeometry::GetPropPositionTowardsWall(const Vec3& propPosition,
                                                                  bool isCurtain) const {
  return SnapTowardsWall(propPosition, isCurtain).position;
}
