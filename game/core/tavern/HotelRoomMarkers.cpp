/*
 * Keeps one marker above each scanned room and reuses markers through a pool. ShowRoomMarkers
 * takes them from the pool or creates them, TickRoomMarkers shows those of the viewed floor, and
 * HideRoomMarkers puts them back. The handles in both lists can outlive their markers, so they are
 * checked before use.
 */
#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "game/core/StructureModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/tavern/HotelController.h"
#include "game/core/tavern/TavernCameraController.h"
#include "game/core/tavern/TavernController.h"
#include "game/progression/HotelMarkerController.h"

void HotelController::ShowRoomMarkers() {
  for (auto& marker : roomMarkersInUse)
    roomMarkersPool.push_back(marker);
  roomMarkersInUse.clear();
  // Dead handles have to go before the loop below, which uses the front entry without a check.
  std::erase_if(roomMarkersPool, [](const engine::Handle<HotelMarkerController>& m) { return !m.get(); });
  const TemporaryModel* temporary = TemporaryModel::I();
  if (!temporary || !tavernController_) return;
  // The zoom function is handed to the markers and holds a handle, not the raw pointer, so it
  // answers 0 once the controller is gone.
  engine::Handle<TavernController> hub(tavernController_);
  const auto zoom = [hub]() -> float {
    const TavernController* tavern = hub.get();
    const TavernCameraController* camera = tavern ? tavern->tavernCameraController.get() : nullptr;
    return camera ? camera->CurrentZoomNormalized() : 0.0f;
  };
  for (const RoomData& room : temporary->AllRoomData) {
    HotelMarkerController* marker = nullptr;
    if (!roomMarkersPool.empty()) {
      marker = roomMarkersPool.front().get();
      roomMarkersPool.erase(roomMarkersPool.begin());
    } else {
      marker = &HotelMarkerController::Create(tavernController_->runtime(), &tavernController_->object());
    }
    marker->object().SetActive(true);
    roomMarkersInUse.emplace_back(marker);
    marker->transform().set_position(room.Center);
    marker->Init(zoom, room);
  }
  // With three pooled markers and two rooms, the third is switched off here.
  for (auto& marker : roomMarkersPool) {
    if (HotelMarkerController* m = marker.get()) m->object().SetActive(false);
  }
}

void HotelController::HideRoomMarkers() {
  for (auto& marker : roomMarkersInUse) {
    if (HotelMarkerController* m = marker.get()) {
      m->object().SetActive(false);
      roomMarkersPool.push_back(marker);
    }
  }
  roomMarkersInUse.clear();
}

void HotelController::TickRoomMarkers() {
  const TemporaryModel* temporary = TemporaryModel::I();
  if (!temporary) return;
  for (auto& marker : roomMarkersInUse) {
    HotelMarkerController* m = marker.get();
    if (!m) continue;
    // The floor is derived from the marker's height, which ShowRoomMarkers took from the room's
    // centre.
    const bool onFloor =
        StructureModel::CalculateLevel(m->transform().position().y) == temporary->CurrentLevel;
    if (m->object().activeSelf() != onFloor) m->object().SetActive(onFloor);
    if (onFloor) m->Refresh();
  }
}
