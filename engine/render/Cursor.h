#pragma once

#include <cstdint>

#include "engine/math/Vector.h"

namespace engine {

struct Image2D;

enum class CursorLockMode { None, Locked, Confined };

// The pointer's look. The window backend applies a change when version() moves on.
class Cursor {
 public:
  // texture: the image (not owned; it must stay alive while set), none for the system arrow.
  // hotspot: the pixel of the image that points, from its top left corner.
  void SetCursor(const Image2D* texture, const Vec2& hotspot = Vec2(0.0f, 0.0f));
  const Image2D* texture() const { return texture_; }
  Vec2 hotspot() const { return hotspot_; }

  bool visible() const { return visible_; }
  void set_visible(bool visible);
  CursorLockMode lockState() const { return lockState_; }
  void set_lockState(CursorLockMode mode);

  std::uint64_t version() const { return version_; }

 private:
  const Image2D* texture_ = nullptr;
  Vec2 hotspot_{0.0f, 0.0f};
  bool visible_ = true;
  CursorLockMode lockState_ = CursorLockMode::None;
  std::uint64_t version_ = 0;
};

}  // namespace engine
