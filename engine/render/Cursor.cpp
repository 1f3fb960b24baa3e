/*
 * Stores the pointer's settings and counts changes in version_; SetCursor counts every call, while
 * the other setters skip unchanged values.
 */
#include "engine/render/Cursor.h"

namespace engine {

void Cursor::SetCursor(const Image2D* texture, const Vec2& hotspot) {
  texture_ = texture;
  hotspot_ = hotspot;
  ++version_;
}

void Cursor::set_visible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  ++version_;
}

void Cursor::set_lockState(CursorLockMode mode) {
  if (mode == lockState_) return;
  lockState_ = mode;
  ++version_;
}

}  // namespace engine
