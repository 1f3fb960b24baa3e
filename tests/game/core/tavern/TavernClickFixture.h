#pragma once

// The tavern scene of a new game in normal mode, clicked as a player clicks: the pointer goes through
// the input backend, the event system and the scene's pointer picking. For tests of what a click on
// a thing standing in the tavern opens.
//
//   Place(prefabId)      buys a catalogue entry onto a free spot in view (set-up, no money taken)
//   PointOn(object)      a screen point where the pointer picks that object and no interface covers it
//   Settle()             waits until no camera mode move runs (a mode opens when the camera arrives)
//   ClickOn(object)      a short click there
//   WanderOn(object, px) a press there that wanders px pixels away and back before it is let go
//   EmptyPoint()         a screen point over the play area where nothing is picked
//   Hire(type)           hires today's first candidate, who walks in from the road
//   UntilWalked(done)    plays until done holds, every path search settled in its frame
//   MakeAngryCustomer()  plays until a customer sits, then makes them leave in anger
//   ReloadWithSavedTree() loads the tavern again from a save that lists a removable tree in view

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/physics/Collider.h"
#include "game/building/RemovablePropController.h"
#include "game/building/RemovablePropsContainer.h"
#include "game/characters/CustomerController.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffUtil.h"
#include "game/core/tavern/EnvironmentSpawner.h"
#include "game/core/tavern/RaycastController.h"
#include "game/core/tavern/TavernCameraController.h"
#include "game/staff/StaffBase.h"
#include "game/ui/SoundManager.h"
#include "tests/game/building/BuildModeFixture.h"
#include "tests/support/SettleSearches.h"

namespace clicks {

using engine::Vec2;
using engine::Vec3;

class TavernClickTest : public buildmode::BuildModeTest {
 protected:
  // Starts the tavern; what the scene must hold from its start (staff, saved removable objects)
  // goes into the new game in `prepare`.
  void StartClickableTavern(const std::function<void()>& prepare = {}) {
    // The sounds a click may play, and the sound manager the boot keeps across scenes.
    for (const char* name : {"click", "openBar", "openAdventures", "openMusicians"})
      clips.Add(std::make_shared<engine::AudioClip>(name, 0.5f));
    services.services().clips = &clips;
    engine::Object& sound = runtime.CreateObject("SoundManager");
    sound.AddComponent<SoundManager>();
    runtime.DontDestroyOnLoad(sound);
    StartTavern(false, prepare);
    raycast = tavern->raycastController.get();
    ASSERT_NE(raycast, nullptr);
  }

  PropController* Place(int prefabId, int skip = 0) {
    const VisualSettings::PropInfo* info = VisualSettings::I()->FindPropInfo(prefabId);
    if (!info) return nullptr;
    const std::optional<glm::ivec2> spot = FreeSpot(info->Width + 1, info->Height + 1, skip);
    if (!spot) return nullptr;
    const int id = TavernModel::I()->HighestPropId;
    tavern->PlaceNewProp(*info, 0, spot->x, spot->y, 0);
    Frames(2);
    return tavern->GetPropController(id);
  }

  std::optional<Vec2> PointOn(const engine::Object& target, bool failWhenNone = true) {
    engine::Bounds box;
    bool any = false;
    for (const engine::Collider* collider : target.GetComponentsInChildren<engine::Collider>()) {
      if (!collider->registered()) continue;
      if (any) {
        box.Encapsulate(collider->bounds());
      } else {
        box = collider->bounds();
        any = true;
      }
    }
    if (!any) {
      if (failWhenNone) ADD_FAILURE() << target.name() << " has no collider to click";
      return std::nullopt;
    }
    std::vector<Vec2> candidates{ScreenOfWorld(box.center())};
    Vec2 low(1e9f), high(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 c(corner & 1 ? box.max().x : box.min().x, corner & 2 ? box.max().y : box.min().y,
                   corner & 4 ? box.max().z : box.min().z);
      const Vec2 p = ScreenOfWorld(c);
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    constexpr int kSteps = 8;
    for (int i = 1; i < kSteps; ++i)
      for (int j = 1; j < kSteps; ++j)
        candidates.push_back(low + (high - low) *
                                       Vec2(static_cast<float>(i) / kSteps, static_cast<float>(j) / kSteps));
    for (const Vec2& p : candidates) {
      if (!OnPlayArea(p)) continue;
      MoveTo(p);
      if (Picks(target)) return p;
    }
    if (failWhenNone) ADD_FAILURE() << "no point of the screen picks " << target.name();
    return std::nullopt;
  }

  bool ClickOn(const engine::Object& target) {
    const std::optional<Vec2> p = PointOn(target);
    if (p) ClickAt(*p);
    return p.has_value();
  }

  void WanderOn(const engine::Object& target, float pixels) {
    const std::optional<Vec2> p = PointOn(target);
    if (!p) return;
    script->At(NextFrame()).MouseDown(0);
    Frame();
    constexpr int kSteps = 6;
    for (int i = 1; i <= kSteps; ++i)
      MoveTo(*p + Vec2(0.0f, pixels * static_cast<float>(i) / kSteps));
    for (int i = kSteps - 1; i >= 0; --i)
      MoveTo(*p + Vec2(0.0f, pixels * static_cast<float>(i) / kSteps));
    script->At(NextFrame()).MouseUp(0);
    Frames(2);
  }

  // Pans the camera with the arrow keys until the world point shows near the middle of the screen.
  void BringIntoView(const Vec3& world) {
    for (int i = 0; i < 240; ++i) {
      const Vec2 off = ScreenOfWorld(world) - kMiddle;
      if (std::abs(off.x) < 200.0f && std::abs(off.y) < 150.0f) break;
      const std::int64_t next = NextFrame();
      if (std::abs(off.x) >= 200.0f)
        script->Hold(off.x > 0 ? engine::KeyCode::RightArrow : engine::KeyCode::LeftArrow, next, next);
      if (std::abs(off.y) >= 150.0f)
        script->Hold(off.y > 0 ? engine::KeyCode::UpArrow : engine::KeyCode::DownArrow, next, next);
      Frame();
    }
    Frames(2);
  }

  std::optional<Vec2> EmptyPoint() {
    for (float y = 250.0f; y < 950.0f; y += 100.0f) {
      for (float x = 150.0f; x < 1250.0f; x += 100.0f) {
        const Vec2 p(x, y);
        if (!OnPlayArea(p)) continue;
        MoveTo(p);
        if (!raycast->GetClosestObjectFromRaycast(true, true)) return p;
      }
    }
    ADD_FAILURE() << "every point of the screen picks something";
    return std::nullopt;
  }

  StaffBase* Hire(StaffType type) {
    const std::size_t before = tavern->InstantiatedStaff.size();
    if (!StaffModel::I()->HirePerson(StaffUtil::GenerateDayCandidates(type)[0], -1, *tavern)) return nullptr;
    return tavern->InstantiatedStaff.size() > before ? tavern->InstantiatedStaff.back() : nullptr;
  }

  // Each frame waits for the path searches it started, so that walks are the same in every run; at
  // most a minute of play.
  bool UntilWalked(const std::function<bool()>& done) {
    for (int i = 0; i < 60 * 60 && !done(); ++i) {
      Frame();
      testsupport::SettleSearches(runtime);
    }
    return done();
  }

  // With a bartender and a waitress hired (unless someone works already), the first customer to sit
  // down stands up in anger and walks back to the road; none when nobody sat down within a minute.
  CustomerController* MakeAngryCustomer() {
    if (tavern->InstantiatedStaff.empty()) {
      Hire(StaffType::Bartender);
      Hire(StaffType::Waitress);
    }
    CustomerController* seated = nullptr;
    UntilWalked([&] {
      for (CustomerController* c : tavern->InstantiatedCustomers())
        if (c->IsSitting && !c->IsAngry) seated = c;
      return seated != nullptr;
    });
    if (!seated) return nullptr;
    seated->AngryStandUp(true, true);
    Frames(2);
    return seated;
  }

  // The save gets a removable tree on a free spot of the building ground (priced 100 as the first
  // removal) and the tavern scene is loaded again from it, as a loaded game would be.
  RemovablePropController* ReloadWithSavedTree(int id = 7) {
    const std::optional<glm::ivec2> spot = FreeSpot(3, 3);
    if (!spot) return nullptr;
    PropState tree;
    tree.Id = id;
    tree.X = spot->x + 1, tree.Y = spot->y + 1, tree.Width = 1, tree.Height = 1;
    tree.PropType = TavernData::PropType::RemovableObject;
    TavernModel::I()->RemovableObjects.push_back(tree);
    TavernModel::I()->NumberOfRemovableObjectsTotal = 1;
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(80);  // the opening glide
    tavern = TavernController::tavernController.get();
    raycast = tavern->raycastController.get();
    camera = runtime.renderScene().mainCamera();
    movement = tavern->propMovementController.get();
    shop = runtime.FindObjectOfType<PropShopController>(true);
    const RemovablePropsContainer* trees = tavern->environmentSpawner->RemovableProps.get();
    return trees && !trees->Props().empty() ? trees->Props().front().get() : nullptr;
  }

  // No interface element but the invisible drag area lies there.
  bool OnPlayArea(Vec2 p) const {
    const engine::Object* top = TopElementAt(p);
    return p.x > 0.0f && p.y > 0.0f && (!top || top->CompareTag("DragArea"));
  }

  // What the hover pass picks under the pointer now is the target or inside it.
  bool Picks(const engine::Object& target) const {
    using Mode = TavernCameraController::CameraMode;
    const Mode mode = tavern->ActiveMode;
    const engine::Object* picked =
        raycast->GetClosestObjectFromRaycast(mode == Mode::DinningRoom, mode == Mode::Normal);
    for (const engine::Transform* t = picked ? &picked->transform() : nullptr; t; t = t->parent())
      if (&t->object() == &target) return true;
    return false;
  }

  // Waits until no camera mode move runs.
  void Settle() {
    RunUntil([&] { return !tavern->tavernCameraController->IsTransitionInProgress(); }, 240);
    Frames(2);
  }

  engine::NullAudioBackend& Audio() { return dynamic_cast<engine::NullAudioBackend&>(runtime.audio()); }
  bool Played(const std::string& clip) {
    for (const engine::AudioCall& call : Audio().CallsOf("OneShot"))
      if (call.clip == clip) return true;
    return false;
  }

  template <class T>
  T* Top() const {
    return PopupOpener::I ? dynamic_cast<T*>(PopupOpener::I->GetPopupOnTop()) : nullptr;
  }

  ~TavernClickTest() override { services.services().clips = nullptr; }

  engine::AudioClipLibrary clips;
  RaycastController* raycast = nullptr;
};

}  // namespace clicks
