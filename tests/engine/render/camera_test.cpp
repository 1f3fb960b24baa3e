#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "tests/support/VecNear.h"

namespace engine {
namespace {

using testsupport::VecNear;

// A tavern-style camera: up and back, looking down at the floor at an angle, on a 1280x720 screen.
class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    rt.screen().SetResolution(1280, 720, false);
    Object& o = rt.CreateObject("Main Camera");
    o.set_tag("MainCamera");
    o.transform().set_position(Vec3(3.0f, 12.0f, -14.0f));
    o.transform().set_eulerAngles(Vec3(45.0f, 20.0f, 0.0f));
    camera = &o.AddComponent<Camera>();
  }
  Runtime rt;
  Camera* camera = nullptr;
};

TEST_F(CameraTest, ScreenPointsAndRaysRoundTripForBothProjections) {
  const Vec3 points[] = {{0, 0, 0}, {4.5f, 0.8f, -2.0f}, {-6, 2, 5}, {10, 0, 10}, {3, 11, -10}};
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    camera->set_orthographic(ortho);
    camera->set_orthographicSize(9.0f);
    for (const Vec3& p : points) {
      const Vec3 screen = camera->WorldToScreenPoint(p);
      // z is the distance in front of the camera.
      EXPECT_NEAR(screen.z, glm::dot(p - camera->transform().position(), camera->transform().forward()),
                  1e-3f);
      EXPECT_TRUE(VecNear(camera->ScreenToWorldPoint(screen), p, 1e-3f));
      // The ray through the pixel passes through the point.
      const Ray ray = camera->ScreenPointToRay(screen);
      const Vec3 toPoint = p - ray.origin();
      const float along = glm::dot(toPoint, ray.direction());
      EXPECT_GT(along, 0.0f);
      EXPECT_TRUE(VecNear(ray.GetPoint(along), p, 2e-3f));
      // The ray starts on the near plane.
      EXPECT_NEAR(glm::dot(ray.origin() - camera->transform().position(), camera->transform().forward()),
                  camera->nearClipPlane(), 1e-3f);
    }
  }
}

TEST_F(CameraTest, TheScreenCentreLooksAlongForwardAndCornersMatchTheFieldOfView) {
  const Ray centre = camera->ScreenPointToRay(Vec2(640.0f, 360.0f));
  EXPECT_TRUE(VecNear(centre.direction(), camera->transform().forward(), 1e-4f));
  // The top edge's middle is half the vertical field of view above forward.
  const Ray top = camera->ScreenPointToRay(Vec2(640.0f, 720.0f));
  EXPECT_NEAR(Vector3::Angle(top.direction(), camera->transform().forward()), 30.0f, 1e-2f);
  EXPECT_GT(glm::dot(top.direction(), camera->transform().up()), 0.0f);
  // Right on the screen is right of the camera; the origin of screen pixels is the bottom left.
  const Vec3 right = camera->WorldToScreenPoint(
      camera->transform().position() + camera->transform().forward() * 10.0f + camera->transform().right());
  EXPECT_GT(right.x, 640.0f);
  EXPECT_NEAR(right.y, 360.0f, 1e-2f);
  const Vec3 viewport = camera->ScreenToViewportPoint(Vec3(0.0f, 0.0f, 5.0f));
  EXPECT_TRUE(VecNear(viewport, Vec3(0.0f, 0.0f, 5.0f)));
}

TEST_F(CameraTest, ThePixelAreaFollowsTheRectAndTheTargetTexture) {
  camera->set_rect(glm::vec4(0.5f, 0.0f, 0.5f, 1.0f));
  EXPECT_EQ(camera->pixelRect(), glm::vec4(640.0f, 0.0f, 640.0f, 720.0f));
  // Viewport (0.5, 0.5) is the middle of the right half.
  EXPECT_TRUE(VecNear(camera->ViewportToScreenPoint(Vec3(0.5f, 0.5f, 1.0f)), Vec3(960.0f, 360.0f, 1.0f)));
  EXPECT_TRUE(VecNear(camera->ScreenPointToRay(Vec2(960.0f, 360.0f)).direction(),
                      camera->transform().forward(), 1e-4f));

  camera->set_rect(glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
  camera->set_targetTexture(std::make_shared<RenderTexture>(256, 128));
  EXPECT_EQ(camera->pixelWidth(), 256);
  EXPECT_EQ(camera->pixelHeight(), 128);
  EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
}

TEST_F(CameraTest, PointsBehindTheCameraHaveANegativeDistance) {
  const Vec3 behind = camera->transform().position() - camera->transform().forward() * 5.0f;
  EXPECT_LT(camera->WorldToScreenPoint(behind).z, 0.0f);
  EXPECT_FALSE(camera->IsVisible(Bounds(behind, Vec3(0.5f))));
  EXPECT_TRUE(camera->IsVisible(Bounds(Vec3(0.0f), Vec3(1.0f))));
}

TEST_F(CameraTest, TheMainCameraIsTheEnabledOneTaggedSoAndCamerasDrawInDepthOrder) {
  EXPECT_EQ(rt.renderScene().mainCamera(), camera);
  auto& overlay = rt.CreateObject("Overlay").AddComponent<Camera>();
  auto& under = rt.CreateObject("Under").AddComponent<Camera>();
  overlay.set_depth(5.0f);
  under.set_depth(-1.0f);
  EXPECT_EQ(rt.renderScene().cameras(), (std::vector<Camera*>{&under, camera, &overlay}));
  camera->set_enabled(false);
  EXPECT_EQ(rt.renderScene().mainCamera(), nullptr);
  EXPECT_EQ(rt.renderScene().cameras(), (std::vector<Camera*>{&under, &overlay}));
}

}  // namespace
}  // namespace engine
