#include "game/building/CarpetPropController.h"

#include "game/building/BuildingMaterials.h"

void CarpetPropController::SetTransparency(bool isFullyVisible) {
  if (overrideMaterials) {
    shownMaterial_ = isFullyVisible ? normalMat : transparentMat;
  } else {
    shownMaterial_ =
        isFullyVisible ? BuildingMaterials::CarpetNormalMat : BuildingMaterials::CarpetTransparentMat;
  }
}
