#pragma once

// Stand-in: hiding the props between the camera and the shown floor (hides nothing); replaced by the scenery.
// A plain object of the scene's controller.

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
