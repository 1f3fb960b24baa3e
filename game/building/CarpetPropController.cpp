/*
 * Swaps the renderer's shared material instead of editing it, so other carpets using that material
 * keep their look; without a renderer nothing happens.
 */
#include "game/building/CarpetPropController.h"

#include "game/building/BuildingMaterials.h"

void CarpetPropController::SetTransparency(bool isFullyVisible) {
  if (!carpetRenderer) return;
  if (overrideMaterials) {
    carpetRenderer->set_sharedMaterial(isFullyVisible ? normalMat : transparentMat);
  } else {
    carpetRenderer->set_sharedMaterial(isFullyVisible ? BuildingMaterials::CarpetNormalMat()
                                                      : BuildingMaterials::CarpetTransparentMat());
  }
}
