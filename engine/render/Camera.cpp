/*
 * Turns a camera's settings and its object's transform into matrices, pixel areas and conversions
 * between world, viewport and screen points. Enabling registers it with the runtime's RenderScene
 * and disabling removes it. The conversions go through viewport space, and matrices and areas are
 * worked out afresh on each call, so no cached value can go stale.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Runtime.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
// OpenGL's camera looks down -z; ours looks down +z.
const glm::mat4 kFlipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
}  // namespace

Camera::Camera() = default;

// A camera destroyed while still registered must leave the scene, which would otherwise keep a
// dangling pointer.
Camera::~Camera() {
  if (registered_) scene().RemoveCamera(*this);
}

RenderScene& Camera::scene() const {
  return runtime().renderScene();
}

void Camera::OnEnable() {
  scene().AddCamera(*this);
  registered_ = true;
}

void Camera::OnDisable() {
  scene().RemoveCamera(*this);
  registered_ = false;
}

void Camera::set_depth(float depth) {
  if (depth == depth_) return;
  depth_ = depth;
  // An unregistered camera only stores its depth, as the scene has no entry of it to reorder.
  if (registered_) scene().CamerasReordered();
}

glm::vec4 Camera::pixelRect() const {
  float w, h;
  if (targetTexture_) {
    w = static_cast<float>(targetTexture_->width());
    h = static_cast<float>(targetTexture_->height());
  } else {
    const Screen& screen = runtime().screen();
    w = static_cast<float>(screen.width());
    h = static_cast<float>(screen.height());
  }
  // Both edges are clamped before the size is taken, so a rect reaching past the target is cut
  // off, not shifted. On 800x600, the rect (0.5, 0, 0.75, 1) gives (400, 0, 400, 600). The minimum
  // of one pixel keeps aspect() from dividing by zero.
  const float x0 = std::clamp(rect_.x, 0.0f, 1.0f), y0 = std::clamp(rect_.y, 0.0f, 1.0f);
  const float x1 = std::clamp(rect_.x + rect_.z, 0.0f, 1.0f), y1 = std::clamp(rect_.y + rect_.w, 0.0f, 1.0f);
  return glm::vec4(std::round(x0 * w), std::round(y0 * h), std::max(1.0f, std::round((x1 - x0) * w)),
                   std::max(1.0f, std::round((y1 - y0) * h)));
}

float Camera::aspect() const {
  const glm::vec4 r = pixelRect();
  return r.z / r.w;
}

// Read from the right: flip z, rotate, translate. The object's scale is left out, so it doesn't
// distort the view.
glm::mat4 Camera::cameraToWorldMatrix() const {
  const Transform& t = transform();
  return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) * kFlipZ;
}

// The inverse of cameraToWorldMatrix, made by reversing its factors: the flip undoes itself, and
// the conjugate undoes a rotation as long as the quaternion has unit length.
glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  return kFlipZ * glm::mat4_cast(glm::conjugate(t.rotation())) *
         glm::translate(glm::mat4(1.0f), -t.position());
}

glm::mat4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (orthographic_)
    return glm::ortho(-orthographicSize_ * a, orthographicSize_ * a, -orthographicSize_, orthographicSize_,
                      near_, far_);
  return glm::perspective(glm::radians(fieldOfView_), a, near_, far_);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projectionMatrix() * view;
  const float w = std::abs(clip.w) > 1e-30f ? clip.w : 1e-30f;
  return Vec3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z);
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& viewport) const {
  const glm::vec4 r = pixelRect();
  return Vec3(r.x + viewport.x * r.z, r.y + viewport.y * r.w, viewport.z);
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screen) const {
  const glm::vec4 r = pixelRect();
  return Vec3((screen.x - r.x) / r.z, (screen.y - r.y) / r.w, screen.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Undoes the projection by hand. In perspective the half height at distance d is tan(fov / 2) * d:
// with 60 degrees and d = 10, the viewport point (0.5, 1) lies about 5.77 units above the axis.
Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  const float x = viewport.x * 2.0f - 1.0f, y = viewport.y * 2.0f - 1.0f, d = viewport.z;
  glm::vec4 view;
  if (orthographic_) {
    view = glm::vec4(x * orthographicSize_ * aspect(), y * orthographicSize_, -d, 1.0f);
  } else {
    const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
    view = glm::vec4(x * tanHalf * aspect() * d, y * tanHalf * d, -d, 1.0f);
  }
  return Vec3(cameraToWorldMatrix() * view);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// Orthographic rays all run along forward. Perspective rays spread from the camera's position, so
// near_ must be above 0 there or the direction has no length; it is not normalised here.
void Camera::ViewportRay(const Vec2& viewport, Vec3& origin, Vec3& direction) const {
  origin = ViewportToWorldPoint(Vec3(viewport, near_));
  if (orthographic_) {
    direction = transform().forward();
  } else {
    direction = origin - transform().position();
  }
}

Ray Camera::ViewportPointToRay(const Vec3& viewport) const {
  Vec3 origin, direction;
  ViewportRay(Vec2(viewport), origin, direction);
  return Ray(origin, direction);
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

// Tests the view volume only; the culling mask and whether the camera is enabled play no part.
bool Camera::IsVisible(const Bounds& worldBounds) const {
  return Frustum(projectionMatrix() * worldToCameraMatrix()).Intersects(worldBounds);
}

void Camera::Render() {
  runtime().renderer().RenderCamera(runtime(), *this);
}

}  // namespace engine
