#pragma once

#include <memory>
#include <utility>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector.h"

namespace engine {

class RenderScene;
class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Looks along its object's forward (+z) with up +y. Draws every frame while enabled, in ascending
// depth, into the screen or into its targetTexture; Render() draws it once on demand (portraits).
//
// Screen points are pixels with the origin at the bottom left of the screen (or of the target
// texture); z of a screen or viewport point is the distance in world units in front of the camera.
// Viewport points run from (0, 0) at the bottom left to (1, 1) at the top right of the camera's rect.
class Camera final : public Component {
 public:
  Camera();
  ~Camera() override;

  float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
  void set_fieldOfView(float degrees) { fieldOfView_ = degrees; }
  bool orthographic() const { return orthographic_; }
  void set_orthographic(bool orthographic) { orthographic_ = orthographic; }
  float orthographicSize() const { return orthographicSize_; }  // half the view's height in units
  void set_orthographicSize(float size) { orthographicSize_ = size; }
  float nearClipPlane() const { return near_; }
  void set_nearClipPlane(float distance) { near_ = distance; }
  float farClipPlane() const { return far_; }
  void set_farClipPlane(float distance) { far_ = distance; }

  CameraClearFlags clearFlags() const { return clearFlags_; }
  void set_clearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  // As picked (sRGB); alpha reaches a target texture.
  const Color& backgroundColor() const { return backgroundColor_; }
  void set_backgroundColor(const Color& color) { backgroundColor_ = color; }

  // Cameras draw in ascending depth; later ones draw over earlier ones.
  float depth() const { return depth_; }
  void set_depth(float depth);
  // Layers drawn: bit n for layer n.
  int cullingMask() const { return cullingMask_; }
  void set_cullingMask(int mask) { cullingMask_ = mask; }
  // The part of the screen or target drawn into: x, y, width, height in 0..1.
  glm::vec4 rect() const { return rect_; }
  void set_rect(const glm::vec4& rect) { rect_ = rect; }

  const std::shared_ptr<RenderTexture>& targetTexture() const { return targetTexture_; }
  void set_targetTexture(std::shared_ptr<RenderTexture> texture) { targetTexture_ = std::move(texture); }

  // The drawn area in pixels: x, y, width (at least 1), height (at least 1).
  glm::vec4 pixelRect() const;
  int pixelWidth() const { return static_cast<int>(pixelRect().z); }
  int pixelHeight() const { return static_cast<int>(pixelRect().w); }
  float aspect() const;

  // View (world to camera, looking down -z as OpenGL does) and projection (OpenGL clip space).
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 cameraToWorldMatrix() const;
  glm::mat4 projectionMatrix() const;

  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 ScreenToViewportPoint(const Vec3& screen) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
  // From the near plane through the point; z of the point is ignored.
  Ray ScreenPointToRay(const Vec3& screen) const;
  Ray ScreenPointToRay(const Vec2& screen) const { return ScreenPointToRay(Vec3(screen, 0.0f)); }
  Ray ViewportPointToRay(const Vec3& viewport) const;

  // Whether some part of the box lies inside the view volume.
  bool IsVisible(const Bounds& worldBounds) const;

  // Draws this camera now, into its target texture (or the screen), whether enabled or not.
  void Render();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderScene& scene() const;
  // Viewport to a point on the near plane and a direction of travel.
  void ViewportRay(const Vec2& viewport, Vec3& origin, Vec3& direction) const;

  float fieldOfView_ = 60.0f;
  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
  Color backgroundColor_{0.19f, 0.3f, 0.47f, 0.0f};
  float depth_ = 0.0f;
  int cullingMask_ = -1;
  glm::vec4 rect_{0.0f, 0.0f, 1.0f, 1.0f};
  std::shared_ptr<RenderTexture> targetTexture_;
  bool registered_ = false;
};

}  // namespace engine
