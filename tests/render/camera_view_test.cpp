// The left-handed world on a GL screen: +X shows right, +Y up, +Z is away from a camera that
// looks along +Z; turning the camera turns the view the engine's way.
#include "render/camera_view.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/camera.h"

namespace render {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr Vec2 kViewport{540, 960};

CameraView LookingAlongZ() {
  CameraView v;
  v.aspect = kViewport.x / kViewport.y;
  return v;
}

TEST(CameraViewTest, WorldAxesShowTheEngineWay) {
  const CameraView v = LookingAlongZ();
  const Vec3 centre = v.WorldToScreen({0, 0, 10}, kViewport);
  const Vec3 right = v.WorldToScreen({1, 0, 10}, kViewport);
  const Vec3 up = v.WorldToScreen({0, 1, 10}, kViewport);
  EXPECT_NEAR(centre.x, kViewport.x / 2, 1e-3f);
  EXPECT_NEAR(centre.y, kViewport.y / 2, 1e-3f);
  EXPECT_GT(right.x, centre.x) << "+X must show to the right";
  EXPECT_NEAR(right.y, centre.y, 1e-3f);
  EXPECT_GT(up.y, centre.y) << "+Y must show upwards";
  EXPECT_NEAR(centre.z, 10, 1e-4f) << "eye depth of a point 10 m ahead";
  EXPECT_LT(v.WorldToScreen({0, 0, -5}, kViewport).z, 0) << "behind the camera";
}

TEST(CameraViewTest, FarterPointsShrinkTowardsTheCentre) {
  const CameraView v = LookingAlongZ();
  const float near = v.WorldToScreen({1, 0, 5}, kViewport).x - kViewport.x / 2;
  const float far = v.WorldToScreen({1, 0, 20}, kViewport).x - kViewport.x / 2;
  EXPECT_NEAR(near / far, 4, 1e-3f);
}

TEST(CameraViewTest, PitchedCameraLooksDownOnTheFloor) {
  // The game's camera: up and back, pitched 45 degrees down.
  CameraView v = LookingAlongZ();
  v.position = {0, 10, -10};
  v.rotation = engine::Euler({45, 0, 0});
  const Vec3 target = v.WorldToScreen({0, 0, 0}, kViewport);
  EXPECT_NEAR(target.x, kViewport.x / 2, 1e-2f);
  EXPECT_NEAR(target.y, kViewport.y / 2, 1e-2f);
  EXPECT_GT(v.WorldToScreen({0, 0, 3}, kViewport).y, target.y)
      << "further along +Z is higher on screen";
  EXPECT_GT(v.WorldToScreen({3, 0, 0}, kViewport).x, target.x) << "+X stays on the right";
}

TEST(CameraViewTest, YawedCameraKeepsItsRightOnTheRight) {
  // Yaw +90: the camera looks along +X, so its right is -Z.
  CameraView v = LookingAlongZ();
  v.rotation = engine::Euler({0, 90, 0});
  const Vec3 ahead = v.WorldToScreen({10, 0, 0}, kViewport);
  EXPECT_NEAR(ahead.x, kViewport.x / 2, 1e-2f);
  EXPECT_GT(ahead.z, 0);
  EXPECT_GT(v.WorldToScreen({10, 0, -1}, kViewport).x, ahead.x);
}

TEST(CameraViewTest, OrthographicSizeIsHalfTheViewHeight) {
  CameraView v = LookingAlongZ();
  v.orthographic = true;
  v.orthographicSize = 4;
  EXPECT_NEAR(v.WorldToScreen({0, 4, 10}, kViewport).y, kViewport.y, 1e-2f);
  EXPECT_NEAR(v.WorldToScreen({0, 4, 50}, kViewport).y, kViewport.y, 1e-2f) << "no perspective";
}

}  // namespace
}  // namespace render

namespace render {
namespace {

// The engine's own projection (what the interface uses to place things over the world) lands
// where the renderer draws, for a tilted, turned camera with bounds, a floor and a followed object,
// and for an orthographic one.
TEST(CameraViewTest, TheEnginesWorldToScreenPointMatchesTheRenderer) {
  engine::Engine e;
  engine::GameObject& o = e.CreateObject("Cam");
  o.transform().SetPosition({2, 24, -20});
  o.transform().SetEulerAngles({52, 15, 0});
  auto& camera = o.AddComponent<engine::Camera>();
  camera.fieldOfView = 50;
  camera.boundsMin = {-5, 0, -30};
  camera.boundsMax = {1, 40, 30};
  camera.floorLeft = -8;
  camera.floorRight = 8;
  engine::GameObject& followed = e.CreateObject("Followed");
  followed.transform().SetPosition({-14, 0, 2});  // beyond the bounds and the floor's clamp
  camera.follow = &followed;
  for (bool ortho : {false, true}) {
    camera.orthographic = ortho;
    const CameraView v = CameraView::Of(camera, kViewport.x / kViewport.y);
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(-6, 0, -5), Vec3(3, 2, 12)}) {
      const Vec3 a = camera.WorldToScreenPoint(p, kViewport), b = v.WorldToScreen(p, kViewport);
      EXPECT_NEAR(a.x, b.x, 0.01f);
      EXPECT_NEAR(a.y, b.y, 0.01f);
      EXPECT_NEAR(a.z, b.z, 0.001f);
    }
  }
  EXPECT_EQ(engine::Camera::Main(e), &camera);
}

}  // namespace
}  // namespace render
