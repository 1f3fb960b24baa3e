/*
 * Builds a tavern scene in which walking agents can be tested frame by frame. AgentScene owns the
 * runtime and the stairs hub and sets up the floor grids; a test adds walkers, markers and stairs,
 * then steps frames. A step runs the walkers' own callbacks into the agent base and then settles
 * the path searches, while the fakes record calls or return what the test gave them. The scene
 * registers itself in shared static state, so its destructor has to undo that before another scene
 * is built.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/characters/agents/AiAgentBase.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/characters/pathfinding/PathfindingCore.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "tests/support/GameTestServices.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/SettleSearches.h"

namespace characters_test {

using engine::Quat;
using engine::Vec3;

// An animation controller that remembers what it was told.
class FakeAnimator : public engine::Component, public ICharacterAnimator {
 public:
  void SetTrigger(std::string_view name) override { triggers.emplace_back(name); }
  void SetFloat(std::string_view, float) override {}
  void SetBool(std::string_view, bool) override {}
  bool IsAnimatorEnabled() const override { return enabled; }
  void SetAnimatorEnabled(bool value) override { enabled = value; }
  void SetCullingMode(AnimatorCullingMode mode) override { culling.push_back(mode); }
  std::vector<std::string> triggers;
  std::vector<AnimatorCullingMode> culling;
  bool enabled = true;
};

inline float Yaw(const engine::Transform& t) {
  return engine::Quaternion::EulerAngles(t.rotation()).y;
}

// A walker as customers and staff are: it drives the agent base from its own frame callbacks.
class Walker : public AiAgentBase {
 public:
  int updates = 0;

 protected:
  void Update() override {
    ++updates;
    UpdateImpl(true);
  }
  void LateUpdate() override { LateUpdateImpl(); }
};

// An employee: records the stops the agent base asks for.
class EmployeeWalker : public Walker, public IEmployeeAgent {
 public:
  // One entry per call, holding the flag it came with, so the size also tells how often a stop was
  // asked for; the walker itself goes on.
  std::vector<bool> stops;
  void StopEverything(bool shouldDestroyFired) override { stops.push_back(shouldDestroyFired); }
};

// A staircase prop: its ends for routes, its record id and spiral waypoints for climbs.
class FakeStairs : public engine::Component, public IRouteStairs, public IClimbableStairs {
 public:
  FakeStairs(int id, Vec3 bottom, Vec3 top, std::vector<StairsWaypoint> up = {},
             std::vector<StairsWaypoint> down = {})
      : id_(id), bottom_(bottom), top_(top), up_(std::move(up)), down_(std::move(down)) {}
  Vec3 GetBottomPoint() const override { return bottom_; }
  Vec3 GetTopPoint() const override { return top_; }
  // Taken from the object, not from the two ends; AddStairs puts that object halfway between them.
  Vec3 GetStairsPosition() const override { return transform().position(); }
  int GetStairsPropId() const override { return id_; }
  std::vector<StairsWaypoint> GetSpiralWaypoints(bool isUpstairs) const override {
    return isUpstairs ? up_ : down_;
  }

 private:
  int id_;
  Vec3 bottom_, top_;
  std::vector<StairsWaypoint> up_, down_;
};

class FakeStairsHub : public IStairsSource {
 public:
  std::vector<PlacedStairs> GetInstantiatedStairs() const override { return placed; }
  // Holds plain pointers to components that live in the runtime; after a change here the proxy's
  // stairs cache has to be invalidated, as AddStairs does.
  std::vector<PlacedStairs> placed;
};

// A tavern scene with a new game's models, path-finding grids for `floors` floors (origin at x = z = 0,
// 40 x 40 units, all walkable) and a fixed frame time of 1/60 s; each frame settles the searches it
// started.
struct AgentScene : testsupport::FrameStepper {
  // Declared before the runtime, so that it is destroyed after it.
  testsupport::GameTestServices services;
  engine::Runtime rt;
  AllSavableModels& root;
  PathfindingMaster* master = nullptr;
  std::vector<PathfindingCore*> cores;
  FakeStairsHub hub;

  explicit AgentScene(int floors = 2) : FrameStepper(rt), root(AllSavableModels::NewGame(false)) {
    services.services().runtime = &rt;
    master = &rt.CreateObject("Pathfinding").AddComponent<PathfindingMaster>();
    master->SetWorkerCount(2);
    for (int level = 0; level < floors; ++level) {
      engine::Object& o = rt.CreateObject("Floor grid " + std::to_string(level));
      // Floors lie 4 units apart, so level 1 starts at y = 4; Box uses the same spacing.
      o.transform().set_position(Vec3(0.0f, 4.0f * static_cast<float>(level), 0.0f));
      cores.push_back(&o.AddComponent<PathfindingCore>(level));
    }
    master->SetGrids(cores);
    for (int level = 0; level < floors; ++level)
      Rebuild(level, {});
    PathUtilityProxy::SetStairsSource(&hub);
  }
  ~AgentScene() override {
    // Shutdown comes first, while the services and the stairs source are still in place for
    // components being torn down. The static pointers are cleared afterwards, because hub and rt
    // die with this object.
    rt.Shutdown();
    PathUtilityProxy::ClearStaticStuff();
    PathUtilityProxy::SetStairsSource(nullptr);
    services.services().runtime = nullptr;
  }

  void Rebuild(int level, const std::vector<PathfindingObstacle>& obstacles) {
    master->UpdateGrid(level, obstacles);
    master->UpdateColors(level);
  }
  // A wall box on a floor from (x0, z0) to (x1, z1).
  static PathfindingObstacle Box(int level, float x0, float z0, float x1, float z1) {
    const float h = 4.0f * static_cast<float>(level);
    engine::Bounds box;
    // For level 1, h is 4 and the box spans y from 3.9 to 6, so it cuts through the floor plane.
    // Pass the smaller x and z first, as nothing here sorts the corners.
    box.SetMinMax(Vec3(x0, h - 0.1f, z0), Vec3(x1, h + 2.0f, z1));
    return {box, 0};
  }

  template <class T = Walker>
  T& AddWalker(const Vec3& position, const std::string& name = "Walker") {
    engine::Object& o = rt.CreateObject(name);
    o.transform().set_position(position);
    return o.AddComponent<T>();
  }
  engine::Object& Marker(const Vec3& position, const std::string& name = "Target") {
    engine::Object& o = rt.CreateObject(name);
    o.transform().set_position(position);
    return o;
  }

  // A staircase with its saved record, placed after the others.
  FakeStairs& AddStairs(int id, int level, TavernData::PropType type, int rotation, Vec3 bottom, Vec3 top,
                        std::vector<StairsWaypoint> up = {}, std::vector<StairsWaypoint> down = {}) {
    TavernData::PropState state;
    state.Id = id;
    state.PrefabId = 0;
    state.Level = level;
    state.Rotation = rotation;
    state.PropType = type;
    // The record carries the same id as the component below, so the id from GetStairsPropId also
    // finds the saved staircase.
    root.TavernModel()->AddNewPropState(state);
    engine::Object& o = rt.CreateObject("Stairs " + std::to_string(id));
    o.transform().set_position((bottom + top) * 0.5f);
    FakeStairs& stairs = o.AddComponent<FakeStairs>(id, bottom, top, std::move(up), std::move(down));
    // One component fills both roles, route stairs and climbable stairs.
    hub.placed.push_back({&stairs, &stairs, level});
    // Without this, routes could still be planned with a stairs list cached before this one was
    // placed.
    PathUtilityProxy::InvalidateStairsCache();
    return stairs;
  }

  void SettleSearches() { testsupport::SettleSearches(rt); }

 protected:
  void StepFrame(double seconds) override {
    rt.Frame(seconds);
    // Settling at the end of the step keeps results from depending on how fast the two workers
    // happen to run.
    SettleSearches();
  }
};

}  // namespace characters_test
