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
// numbers far outside the grid), which therefore find no floor. Adding and taking away 1.5 x 2^23
// rounds a float below 2^22 in the default rounding mode without a library call: this runs for
// every corner of every prop when the camera moves.
bool Nearest(float value, long& out) {
  if (!(std::fabs(value) < 1.0e6f)) return false;
  constexpr float kRound = 12582912.0f;
  const float shifted = value + kRound;
  out = static_cast<long>(shifted - kRound);
  return true;
}

float CurrentHeightLimit() {
  const TemporaryModel* temporary = TemporaryModel::I();
  return static_cast<float>(temporary ? temporary->CurrentLevel : 0) * DynamicOcclusion::StoreyHeight;
}

}  // namespace

DynamicOcclusion::DynamicOcclusion(WallEditorController* wallEditorController)
    : isTile(std::make_unique<bool[]>(IsTileLength)),
      tileCorners_(std::make_unique<bool[]>(StoreyCount * TilesPerRow * TilesPerRow)),
      wallEditorController_(wallEditorController) {
  I = this;
  if (StructureModel* structure = StructureModel::I())
    structureUpdated_ = structure->OnStructureUpdated.Subscribe([this] { FillIsTile(); });
}

DynamicOcclusion::~DynamicOcclusion() {
  if (I == this) I = nullptr;
}

inline int DynamicOcclusion::CellIndex(int storey, long x, long z) {
  // Each axis is checked on its own: an x past the row's end would otherwise land on the next row.
  if (storey < 0 || storey >= StoreyCount) return -1;
  if (x < 0 || x >= CellsPerRow || z < 0 || z >= CellsPerRow) return -1;
  return storey * CellsPerStorey + static_cast<int>(x) + CellsPerRow * static_cast<int>(z);
}

void DynamicOcclusion::FillIsTile() {
  std::fill_n(isTile.get(), IsTileLength, false);
  std::fill_n(tileCorners_.get(), StoreyCount * TilesPerRow * TilesPerRow, false);
  if (!wallEditorController_) return;
  const WallEditorController& editor = *wallEditorController_;
  minX_ = editor.MinX, minZ_ = editor.MinZ;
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
      if (cell < 0) continue;
      isTile[static_cast<std::size_t>(cell)] = true;
      if (x % 4 == 0 && z % 4 == 0)
        tileCorners_[static_cast<std::size_t>(
            (static_cast<long>(storey) * TilesPerRow + z / 4) * TilesPerRow + x / 4)] = true;
    }
  }
}

bool DynamicOcclusion::HasFullTileAt(int storey, float x, float z) const {
  if (!wallEditorController_) return false;
  long cx = 0, cz = 0;
  if (!Nearest(x - minX_, cx) || !Nearest(z - minZ_, cz)) return false;
  const int cell = CellIndex(storey, cx, cz);
  return cell >= 0 && isTile[static_cast<std::size_t>(cell)];
}

inline bool DynamicOcclusion::IsTileAt(int storey, float offsetX, float offsetZ) const {
  // Snapped to the 4-unit tile grid.
  long tx = 0, tz = 0;
  if (!Nearest(offsetX * 0.25f, tx) || !Nearest(offsetZ * 0.25f, tz)) return false;
  if (storey < 0 || storey >= StoreyCount || tx < 0 || tx >= TilesPerRow || tz < 0 || tz >= TilesPerRow)
    return false;
  return tileCorners_[static_cast<std::size_t>((storey * TilesPerRow + tz) * TilesPerRow + tx)];
}

bool DynamicOcclusion::IsVisible(float x, float y, float z, float heightLimit) const {
  if (!wallEditorController_) return true;
  const Sight sight = SightFrom(y, heightLimit);
  return !sight.crosses || SeesCamera(sight, x, z);
}

DynamicOcclusion::Sight DynamicOcclusion::SightFrom(float y, float heightLimit) const {
  Sight sight;
  const float rise = cameraY - y;
  // A camera level with the point never crosses a floor between them; nor does a line from a point
  // at no height.
  if (rise == 0.0f || !(std::fabs(y) < 1.0e6f) || !(heightLimit < 1.0e6f)) return sight;
  // The storey of the point, rounded down; the floors above it up to heightLimit lie in between.
  const float level = y * 0.25f;
  int a = static_cast<int>(level);
  if (static_cast<float>(a) > level) --a;
  sight.firstStorey = std::max(a + 1, 0);
  sight.endStorey = sight.firstStorey;
  while (sight.endStorey < StoreyCount &&
         StoreyHeight * static_cast<float>(sight.endStorey) < heightLimit + 0.1f)
    ++sight.endStorey;
  sight.y = y;
  sight.inverseRise = 1.0f / rise;
  sight.crosses = sight.endStorey > sight.firstStorey;
  return sight;
}

inline bool DynamicOcclusion::SeesCamera(const Sight& sight, float x, float z) const {
  const float toCameraX = (cameraX - x) * sight.inverseRise, toCameraZ = (cameraZ - z) * sight.inverseRise;
  for (int s = sight.firstStorey; s < sight.endStorey; ++s) {
    const float up = StoreyHeight * static_cast<float>(s) - sight.y;
    if (IsTileAt(s, x + toCameraX * up - minX_, z + toCameraZ * up - minZ_)) return false;
  }
  return true;
}

// The same answer as SeesCamera for each of the four corners, but a corner's column and row are each
// snapped once per storey: a hidden prop tests all its corners whenever the camera moves.
bool DynamicOcclusion::AnyCornerSeesCamera(const Sight& sight, float x0, float x1, float z0, float z1) const {
  const float xs[2] = {x0, x1}, zs[2] = {z0, z1};
  float toCameraX[2], toCameraZ[2];
  for (int i = 0; i < 2; ++i) {
    toCameraX[i] = (cameraX - xs[i]) * sight.inverseRise;
    toCameraZ[i] = (cameraZ - zs[i]) * sight.inverseRise;
  }
  unsigned blocked = 0;
  for (int s = sight.firstStorey; s < sight.endStorey; ++s) {
    if (s < 0 || s >= StoreyCount) continue;
    const float up = StoreyHeight * static_cast<float>(s) - sight.y;
    long tx[2], tz[2];
    bool columnIn[2], rowIn[2];
    for (int i = 0; i < 2; ++i) {
      columnIn[i] =
          Nearest((xs[i] + toCameraX[i] * up - minX_) * 0.25f, tx[i]) && tx[i] >= 0 && tx[i] < TilesPerRow;
      rowIn[i] =
          Nearest((zs[i] + toCameraZ[i] * up - minZ_) * 0.25f, tz[i]) && tz[i] >= 0 && tz[i] < TilesPerRow;
    }
    for (int j = 0; j < 2; ++j) {
      if (!rowIn[j]) continue;
      const bool* row = &tileCorners_[static_cast<std::size_t>((s * TilesPerRow + tz[j]) * TilesPerRow)];
      for (int i = 0; i < 2; ++i) {
        if (columnIn[i] && row[tx[i]]) blocked |= 1u << (2 * j + i);
      }
    }
    if (blocked == 0xFu) return false;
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

const DynamicOcclusion::Sight& DynamicOcclusion::CachedSight(int storey, int top, float heightLimit) {
  const unsigned bit = 1u << (storey * 2 + top);
  Sight& sight = sights_[storey][top];
  if (!(sightsValid_ & bit)) {
    sight = SightFrom(StoreyHeight * static_cast<float>(storey) + (top ? 3.9f : 0.0f), heightLimit);
    sightsValid_ |= bit;
  }
  return sight;
}

bool DynamicOcclusion::IsPropVisible(const engine::Vec3& position, const PropState& state,
                                     float heightLimit) {
  const float d = StoreyHeight * static_cast<float>(state.Level);
  const float w = static_cast<float>(state.WorldWidth()), h = static_cast<float>(state.WorldHeight());
  const float x = position.x, z = position.z;
  const bool cached = state.Level >= 0 && state.Level < StoreyCount;
  // The floor corners first, then the top ones, each height's line worked out once.
  for (int top = 0; top < 2; ++top) {
    const Sight& sight =
        cached ? CachedSight(state.Level, top, heightLimit) : SightFrom(top ? d + 3.9f : d, heightLimit);
    if (!sight.crosses) return true;
    if (AnyCornerSeesCamera(sight, x - w / 2.0f, x + w / 2.0f, z - h / 2.0f, z + h / 2.0f)) return true;
  }
  if (w < 5.0f && h < 5.0f) return false;
  const Sight& floor = cached ? CachedSight(state.Level, 0, heightLimit) : SightFrom(d, heightLimit);
  return SeesCamera(floor, x - w / 2.0f, z) || SeesCamera(floor, x + w / 2.0f, z) ||
         SeesCamera(floor, x, z + h / 2.0f) || SeesCamera(floor, x, z - h / 2.0f);
}

void DynamicOcclusion::ReportWithoutState(int propId) {
  if (std::find(reportedWithoutState_.begin(), reportedWithoutState_.end(), propId) !=
      reportedWithoutState_.end())
    return;
  reportedWithoutState_.push_back(propId);
  engine::Log::Warning("Occlusion: the prop " + std::to_string(propId) +
                       " has no saved state and is left as it is");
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
  sightsValid_ = 0;
  ++evaluations_;
  for (PropController* prop : instantiatedProps) {
    if (!prop || prop->Id == TavernModel::FakePropId) continue;
    bool shown = true;
    const engine::Vec3 position = prop->transform().position();
    if (!(position.y > heightLimit - 0.1f)) {
      const PropState* state = tavern ? tavern->GetPropState(prop->Id) : nullptr;
      if (!state) {
        ReportWithoutState(prop->Id);
        continue;
      }
      shown = IsPropVisible(position, *state, heightLimit);
    }
    if (prop->object().activeSelf() != shown) prop->object().SetActive(shown);
  }
}
