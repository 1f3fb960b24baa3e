#include "game/building/RemovablePropsContainer.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "game/building/RemovablePropController.h"
#include "game/core/TavernModel.h"

namespace {

bool IsListed(const TavernModel& tavern, int id) {
  return std::any_of(tavern.RemovableObjects.begin(), tavern.RemovableObjects.end(),
                     [id](const PropState& state) { return state.Id == id; });
}

}  // namespace

void RemovablePropsContainer::Start() {
  propsList = props;
  RefreshObjects();
  if (TavernModel* tavern = TavernModel::I())
    removedSubscription_ = tavern->OnRemovableObjectRemoved.Subscribe([this] { RefreshObjects(); });
}

void RemovablePropsContainer::OnDestroy() {
  removedSubscription_.Reset();
}

void RemovablePropsContainer::RefreshObjects() {
  const TavernModel* tavern = TavernModel::I();
  if (!tavern) return;
  std::size_t i = 0;
  while (i < propsList.size()) {
    RemovablePropController* prop = propsList[i].get();
    if (prop && IsListed(*tavern, prop->Id)) {
      ++i;
      continue;
    }
    if (prop) runtime().Destroy(prop->object());
    propsList.erase(propsList.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void RemovablePropsContainer::CreateBoxColliders(
    const std::function<engine::Vec3(const PropState&)>& getWorldPos) {
  const TavernModel* tavern = TavernModel::I();
  if (!tavern || !getWorldPos) return;
  for (const auto& handle : props) {
    RemovablePropController* prop = handle.get();
    if (!prop) continue;
    for (const PropState& state : tavern->RemovableObjects) {
      if (state.Id != prop->Id) continue;
      auto& box = prop->object().AddComponent<engine::BoxCollider>();
      // The centre is local to the object, which stands where the record says.
      box.set_center(
          prop->transform().InverseTransformPoint(getWorldPos(state) + engine::Vec3(0.0f, 0.5f, 0.0f)));
      box.set_size(engine::Vec3(static_cast<float>(state.WorldWidth()), 1.0f,
                                static_cast<float>(state.WorldHeight())));
    }
  }
}
