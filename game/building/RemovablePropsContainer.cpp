/*
 * Keeps the removable objects of the scene in step with the records in TavernModel.
 * CreateForSavedObjects makes one object per record below an inactive root, wakes them and then
 * adds their colliders. Once started, the container destroys an object when the removal event
 * finds its record gone. This works in one direction only: a record added later gets no object
 * here.
 */
#include "game/building/RemovablePropsContainer.h"

#include <algorithm>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/models/ModelLibrary.h"
#include "game/building/RemovablePropController.h"
#include "game/core/SceneLayers.h"
#include "game/core/TavernModel.h"
#include "game/ui/GlowObject.h"

namespace {

bool IsListed(const TavernModel& tavern, int id) {
  return std::any_of(tavern.RemovableObjects.begin(), tavern.RemovableObjects.end(),
                     [id](const PropState& state) { return state.Id == id; });
}

}  // namespace

void RemovablePropsContainer::Start() {
  // RefreshObjects shortens this working copy only; props keeps its handles, so code that walks
  // props has to test each one, as CreateBoxColliders does.
  propsList = props;
  RefreshObjects();
  if (TavernModel* tavern = TavernModel::I())
    removedSubscription_ = tavern->OnRemovableObjectRemoved.Subscribe([this] { RefreshObjects(); });
}

void RemovablePropsContainer::OnDestroy() {
  // The subscribed function captures this container, so it must not outlive it.
  removedSubscription_.Reset();
}

void RemovablePropsContainer::RefreshObjects() {
  const TavernModel* tavern = TavernModel::I();
  // Without the model nothing is known about the records, so all objects stay.
  if (!tavern) return;
  std::size_t i = 0;
  while (i < propsList.size()) {
    RemovablePropController* prop = propsList[i].get();
    if (prop && IsListed(*tavern, prop->Id)) {
      ++i;
      continue;
    }
    if (prop) runtime().Destroy(prop->object());
    // The index stays put here because the next entry moves into the gap: with ids 1, 2, 3 and
    // record 2 gone, 3 slides to index 1 and is tested next. Handles whose object is already gone
    // are dropped the same way.
    propsList.erase(propsList.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

RemovablePropsContainer& RemovablePropsContainer::CreateForSavedObjects(
    engine::Object& parent, engine::ModelLibrary* library, const engine::ModelDefinition* model,
    const std::function<engine::Vec3(const PropState&)>& getWorldPos) {
  engine::Runtime& rt = parent.runtime();
  engine::Object& root = rt.CreateObject("RemovableObjects", &parent);
  // Filled before the container starts, which keeps what the save lists.
  root.SetActive(false);
  auto& container = root.AddComponent<RemovablePropsContainer>();
  const int props = SceneLayers::Ensure(rt.physics().layers(), SceneLayers::Props);
  if (const TavernModel* tavern = TavernModel::I()) {
    for (const PropState& state : tavern->RemovableObjects) {
      // Without a library or model a bare object is made, which still gets its id, outline and
      // collider.
      engine::Object& object = library && model ? library->Instantiate(rt, *model, &root)
                                                : rt.CreateObject("RemovableObject", &root);
      object.set_name("RemovableObject " + std::to_string(state.Id));
      object.transform().set_position(getWorldPos ? getWorldPos(state) : engine::Vec3(0.0f));
      object.transform().set_eulerAngles(engine::Vec3(0.0f, static_cast<float>(state.Rotation), 0.0f));
      object.set_tag(std::string(SceneTags::RemovableObject));
      // A negative index leaves the object on the layer it has.
      if (props >= 0) object.set_layer(props);
      auto& removable = object.AddComponent<RemovablePropController>();
      // Must be set while the root is inactive, because the controller copies it into Id when it
      // wakes.
      removable.RemovableId = state.Id;
      removable.outline = &GlowObject::AddTo(object);
      container.props.emplace_back(&removable);
    }
  }
  root.SetActive(true);
  // The ids the boxes are matched by are taken when the objects wake.
  container.CreateBoxColliders(getWorldPos);
  return container;
}

// Matches objects to records by Id and so has to run after the objects woke. Without the model or
// a position function no boxes are made.
void RemovablePropsContainer::CreateBoxColliders(
    const std::function<engine::Vec3(const PropState&)>& getWorldPos) {
  const TavernModel* tavern = TavernModel::I();
  if (!tavern || !getWorldPos) return;
  for (const auto& handle : props) {
    RemovablePropController* prop = handle.get();
    if (!prop) continue;
    for (const PropState& state : tavern->RemovableObjects) {
      if (state.Id != prop->Id) continue;
      // The box is 1 high and its centre lies 0.5 above the record's position, so on an unscaled
      // object it stands on that position instead of being sunk halfway into it.
      auto& box = prop->object().AddComponent<engine::BoxCollider>();
      // The centre is local to the object, which stands where the record says.
      box.set_center(
          prop->transform().InverseTransformPoint(getWorldPos(state) + engine::Vec3(0.0f, 0.5f, 0.0f)));
      box.set_size(engine::Vec3(static_cast<float>(state.WorldWidth()), 1.0f,
                                static_cast<float>(state.WorldHeight())));
    }
  }
}
