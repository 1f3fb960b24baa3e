#pragma once

// A carpet, on the grid's carpet layer. While furniture is edited it is drawn see-through.

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/building/PropController.h"

class CarpetPropController : public PropController {
 public:
  // Set with the template.
  engine::Handle<engine::Object> carpetRenderer;
  bool overrideMaterials = false;
  std::string normalMat;
  std::string transparentMat;

  // The normal material when fully visible, else the transparent one: the carpet's own pair when it
  // overrides the materials, else the catalogue's shared CarpetNormalMat and CarpetTransparentMat.
  void SetTransparency(bool isFullyVisible);
  // The material the carpet's renderer shows; the catalogue's normal one until SetTransparency runs.
  const std::string& ShownMaterial() const { return shownMaterial_; }

 private:
  std::string shownMaterial_ = "CarpetNormalMat";
};
