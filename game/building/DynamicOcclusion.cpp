#include "game/building/DynamicOcclusion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "game/building/PropController.h"
#include "game/building/QuadMeshCreator.h"
#include "game/building/WallEditorController.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"

DynamicOcclusion* DynamicOcclusion::I = nullptr;

namespace {

// The nearest whole number, halves to even; false for values no cell can have (NaN, infinities and
// numbers far outside the grid), which therefore find no floor.
bool Nearest(float value, long& out) {
  if (!(std::fabs(value) < 1.0e6f)) return false;
  out = static_cast<long>(std::nearbyint(value));
  return true;
}

float CurrentHeightLimit() {
  const TemporaryModel* temporary = TemporaryModel::I();
  return static_cast<float>(temporary ? temporary->CurrentLevel : 0) * DynamicOcclusion::StoreyHeight;
}

}  // namespace

DynamicOcclusion::DynamicOcclusion(WallEditorController* wallEditorController)
    : isTile(std::make_unique<bool[]>(IsTileLength)), wallEditorController_(wallEditorController) {
  I = this;
  if (StructureModel* structure = StructureModel::I())
    structureUpdated_ = structure->OnStructureUpdated.Subscribe([this] { FillIsTile(); });
}

DynamicOcclusion::~DynamicOcclusion() {
  if (I == this) I = nullptr;
}

int DynamicOcclusion::CellIndex(int storey, long x, long z) {
  // Each axis is checked on its own: an x past the row's end would otherwise land on the next row.
  if (storey < 0 || storey >= StoreyCount) return -1;
  if (x < 0 || x >= CellsPerRow || z < 0 || z >= CellsPerRow) return -1;
  return storey * CellsPerStorey + static_cast<int>(x) + CellsPerRow * static_cast<int>(z);
}

void DynamicOcclusion::FillIsTile() {
  std::fill_n(isTile.get(), IsTileLength, false);
  if (!wallEditorController_) return;
  const WallEditorController& editor = *wallEditorController_;
  const auto& floors = editor.BuiltFloors();
  for (std::size_t storey = 0; storey < floors.size(); ++storey) {
    for (const engine::Object* tile : floors[storey]) {
      if (!tile) continue;
      const QuadMeshCreator* quad = tile->GetComponent<QuadMeshCreator>();
      if (!quad || !quad->IsDefault) continue;
      const engine::Vec3 p = tile->transform().position();
      long x = 0, z = 0;
      if (!Nearest(p.x - editor.MinX, x) || !Nearest(p.z - editor.MinZ, z)) continue;
      // Tiles beyond the grid's 100 units are left out rather than folded onto other cells.
      const int cell = CellIndex(static_cast<int>(storey), x, z);
      if (cell >= 0) isTile[static_cast<std::size_t>(cell)] = true;
    }
  }
}

bool DynamicOcclusion::HasFullTileAt(int storey, float x, float z) const {
  if (!wallEditorController_) return false;
  long cx = 0, cz = 0;
  if (!Nearest(x - wallEditorController_->MinX, cx) || !Nearest(z - wallEditorController_->MinZ, cz))
    return false;
  const int cell = CellIndex(storey, cx, cz);
  return cell >= 0 && isTile[static_cast<std::size_t>(cell)];
}

bool DynamicOcclusion::IsTileAt(int storey, float offsetX, float offsetZ, float snap) const {
  long tx = 0, tz = 0;
  if (!Nearest(offsetX / snap, tx) || !Nearest(offsetZ / snap, tz)) return false;
  const int cell = CellIndex(storey, 4 * tx, 4 * tz);
  return cell >= 0 && isTile[static_cast<std::size_t>(cell)];
}

bool DynamicOcclusion::IsVisible(float x, float y, float z, float heightLimit) const {
  if (!wallEditorController_ || !std::isfinite(y) || !std::isfinite(heightLimit)) return true;
  const float minX = wallEditorController_->MinX, minZ = wallEditorController_->MinZ;
  const int a = static_cast<int>(std::floor(std::clamp(y / StoreyHeight, -1.0f, float(StoreyCount))));
  for (int s = std::max(a + 1, 0); StoreyHeight * static_cast<float>(s) < heightLimit + 0.1f; ++s) {
    if (s >= StoreyCount) break;
    const float d = StoreyHeight * static_cast<float>(s);
    const float rise = cameraY - y;
    // A camera level with the point never crosses the floor between them.
    if (rise == 0.0f) continue;
    const float e = (d - y) / rise;
    const float px = x + (cameraX - x) * e, pz = z + (cameraZ - z) * e;
    if (IsTileAt(s, px - minX, pz - minZ, StoreyHeight)) return false;
  }
  return true;
}

bool DynamicOcclusion::IsPersonVisibleFromFloorTiles(float x, float y, float z) const {
  const float heightLimit = CurrentHeightLimit();
  if (y > heightLimit - 0.1f) return true;
  for (float height : {y, y + 3.9f}) {
    for (float dx : {-2.0f, 2.0f}) {
      for (float dz : {-2.0f, 2.0f}) {
        if (IsVisible(x + dx, height, z + dz, heightLimit)) return true;
      }
    }
  }
  return false;
}

bool DynamicOcclusion::IsPropVisible(const PropController& prop, float heightLimit) {
  const engine::Vec3 position = prop.transform().position();
  const TavernModel* tavern = TavernModel::I();
  const PropState* state = tavern ? tavern->GetPropState(prop.Id) : nullptr;
  if (!state) return true;
  const float d = StoreyHeight * static_cast<float>(state->Level);
  const float w = static_cast<float>(state->WorldWidth()), h = static_cast<float>(state->WorldHeight());
  const float x = position.x, z = position.z;
  for (float height : {d, d + 3.9f}) {
    for (float cx : {x - w / 2.0f, x + w / 2.0f}) {
      for (float cz : {z - h / 2.0f, z + h / 2.0f}) {
        if (IsVisible(cx, height, cz, heightLimit)) return true;
      }
    }
  }
  if (w < 5.0f && h < 5.0f) return false;
  return IsVisible(x - w / 2.0f, d, z, heightLimit) || IsVisible(x + w / 2.0f, d, z, heightLimit) ||
         IsVisible(x, d, z + h / 2.0f, heightLimit) || IsVisible(x, d, z - h / 2.0f, heightLimit);
}

void DynamicOcclusion::Update(std::span<PropController* const> instantiatedProps, bool isForced) {
  const engine::Object* camera = mainCamera.get();
  if (!camera) return;
  const engine::Vec3 cameraPosition = camera->transform().position();
  const bool moved =
      !hasEvaluated_ || !(glm::length(cameraPosition - lastFrameCameraPosition) < MoveThreshold);
  // The previous frame's position, also when nothing is evaluated.
  lastFrameCameraPosition = cameraPosition;
  if (!isForced && !moved) return;
  hasEvaluated_ = true;
  cameraX = cameraPosition.x, cameraY = cameraPosition.y, cameraZ = cameraPosition.z;
  const float heightLimit = CurrentHeightLimit();
  const TavernModel* tavern = TavernModel::I();
  ++evaluations_;
  for (PropController* prop : instantiatedProps) {
    if (!prop || prop->Id == TavernModel::FakePropId) continue;
    bool shown = true;
    if (!(prop->transform().position().y > heightLimit - 0.1f)) {
      if (!tavern || !tavern->GetPropState(prop->Id)) {
        if (std::find(reportedWithoutState_.begin(), reportedWithoutState_.end(), prop->Id) ==
            reportedWithoutState_.end()) {
          reportedWithoutState_.push_back(prop->Id);
          engine::Log::Warning("Occlusion: the prop " + std::to_string(prop->Id) +
                               " has no saved state and is left as it is");
        }
        continue;
      }
      shown = IsPropVisible(*prop, heightLimit);
    }
    if (prop->object().activeSelf() != shown) prop->object().SetActive(shown);
  }
}
