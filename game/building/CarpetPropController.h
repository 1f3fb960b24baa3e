#pragma once

// A carpet, on the grid's carpet layer. While furniture is edited it is drawn see-through.

#include <memory>

#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/building/PropController.h"

class CarpetPropController : public PropController {
 public:
  // Set with the template.
  engine::Handle<engine::MeshRenderer> carpetRenderer;
  bool overrideMaterials = false;
  std::shared_ptr<engine::Material> normalMat;
  std::shared_ptr<engine::Material> transparentMat;

  // The normal material when fully visible, else the transparent one: the carpet's own pair when it
  // overrides the materials, else the catalogue's shared CarpetNormalMat and CarpetTransparentMat.
  void SetTransparency(bool isFullyVisible);
};
