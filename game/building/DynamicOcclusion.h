#pragma once

// Hides the props that stand between the camera and the shown floor. A plain object of the scene's
// controller; the hiding itself is filled in by its own feature later.

#include <span>

class PropController;
class WallEditorController;

class DynamicOcclusion {
 public:
  explicit DynamicOcclusion(WallEditorController* wallEditor) : wallEditor_(wallEditor) {}
  virtual ~DynamicOcclusion() = default;

  virtual void Update(std::span<PropController* const> props, bool forced) {
    static_cast<void>(props);
    static_cast<void>(forced);
  }

 protected:
  WallEditorController* wallEditor_;
};
