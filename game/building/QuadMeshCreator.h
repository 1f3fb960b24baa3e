#pragma once

// The mesh of one 4 x 4 floor tile. Uncut tiles share one flat square per covering; where stairs from
// the storey below come through, the tile gets a square of its own made of 16 sub-squares with the
// covered ones collapsed to no area. All coverings share one texture atlas of 4 x 2 cells; the
// covering only picks the cell the texture coordinates span.

#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/TavernData.h"

class QuadMeshCreator final : public engine::Component {
 public:
  // The atlas cell of a covering.
  struct AtlasCell {
    float uMin, uMax, vMin, vMax;
  };
  // covered[row along z][column along x].
  using CoveredSubSquares = std::array<std::array<bool, 4>, 4>;

  // A filter of the tile's own object, which lives as long as the tile: set with the template, or
  // found (or made) on the object when none is given.
  engine::MeshFilter* meshFilter = nullptr;

  TavernData::FloorType floorType = TavernData::FloorType::None;
  // True while the tile shows the shared square; the occlusion grid counts only those as floor.
  bool IsDefault = false;

  void Init(TavernData::FloorType covering);
  // The shared square of the covering; for the covering None the mesh stays as it was.
  void MakeDefaultQuad();
  // A mesh of the tile's own: 64 corners, 96 indices, covered sub-squares without area.
  void CreateCustomQuad(const CoveredSubSquares& covered);

  // The cell a covering's uncut square spans (StoneSmall from v 0.501), and the cell of its cut squares
  // (StoneSmall from 0.5). None spans nothing.
  static AtlasCell SharedCell(TavernData::FloorType covering);
  static AtlasCell CutCell(TavernData::FloorType covering);
  // The shared square of a covering, made on first use and never changed; none for None.
  static std::shared_ptr<const engine::Mesh> SharedQuad(TavernData::FloorType covering);

  // What the tile shows.
  const std::shared_ptr<engine::Mesh>& Mesh() const;

 protected:
  void Awake() override;

 private:
  // The filter was given the covering's shared square by MakeDefaultQuad and nothing since.
  bool showsShared_ = false;
};
