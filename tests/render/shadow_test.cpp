// The sun's shadow map: where a caster's shadow falls the picture is darker than the blob frame
// (Light.shadows off), lit ground is the same in both, and the light view stays put on whole
// texels while the camera follows.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/scene_loader.h"
#include "render/lasting_shadows.h"
#include "render/shadow_map.h"
#include "render_test_scene.h"

namespace render::test {
namespace {

using engine::Vec3;

int Luma(Rgba8 c) {
  return (c.r * 3 + c.g * 6 + c.b) / 10;
}
Rgba8 At(const Image& image, std::pair<int, int> p) {
  return image.At(p.first, p.second);
}

std::pair<int, int> PixelOf(const CameraView& v, Vec3 world, int width = kWidth,
                            int height = kHeight) {
  const Vec3 s = v.WorldToScreen(world, {static_cast<float>(width), static_cast<float>(height)});
  return {static_cast<int>(s.x), height - 1 - static_cast<int>(s.y)};
}

class ShadowTest : public OffscreenTest {};

TEST_F(ShadowTest, ACastersShadowDarkensTheGroundWhereTheBlobFrameHasNone) {
  TestScene scene;
  scene.light->transform().SetEulerAngles({45, 90, 0});  // 45 degrees up, shining along +X
  scene.AddFloor({0.6f, 0.6f, 0.6f, 1});
  scene.AddMesh("Pillar", engine::MeshPrimitive::Box, {0, 1.5f, 0}, {0.6f, 3, 0.6f}, {1, 0, 0, 1});
  scene.Settle();
  const CameraView view =
      CameraView::Of(*scene.camera->GetComponent<engine::Camera>(), float(kWidth) / kHeight);
  // The pillar's top is 3 m up: its shadow reaches 3 m along +X, past the blob's half metre.
  const auto inShadow = PixelOf(view, {2, 0, 0});
  const auto lit = PixelOf(view, {-2, 0, 0});

  auto* light = scene.light->GetComponent<engine::Light>();
  light->shadows = false;
  const Image blobs = Render(scene);
  light->shadows = true;
  const Image mapped = Render(scene);
  // The tests' strong ambient (0.5) keeps shadows light: about 30 levels darker.
  EXPECT_LT(Luma(At(mapped, inShadow)) + 20, Luma(At(blobs, inShadow)))
      << "the shadow map darkens the ground behind the pillar";
  EXPECT_NEAR(Luma(At(mapped, lit)), Luma(At(blobs, lit)), 3) << "lit ground looks the same";
  EXPECT_EQ(renderer_->drawList().shadows.quadCount(), 0u) << "no blobs under the map";
}

// A shadow's edge fades over a few of the map's texels rather than stepping from one texel to the
// next (a single bilinear comparison ramps over one texel, which shows as saw teeth along a slanted
// edge when a texel covers several pixels).
TEST_F(ShadowTest, AShadowsEdgeFadesOverSeveralTexels) {
  constexpr int kW = 1080, kH = 1920;
  TestScene scene(kW, kH);
  scene.light->transform().SetEulerAngles({45, 90, 0});  // shining along +X: side edges run along X
  scene.AddFloor({0.6f, 0.6f, 0.6f, 1});
  scene.AddMesh("Pillar", engine::MeshPrimitive::Box, {0, 1.5f, 0}, {0.6f, 3, 0.6f}, {1, 0, 0, 1});
  scene.Settle();
  const Image image = Render(scene, kW, kH);
  const CameraView view =
      CameraView::Of(*scene.camera->GetComponent<engine::Camera>(), float(kW) / kH);
  const ShadowView light = FitShadowView(view, {-1, 1, 0}, RendererOptions{}.shadowMapSize);
  // Across the shadow's side edge (z = 0.3) two metres behind the pillar, in 2 mm steps.
  std::vector<std::pair<float, int>> profile;
  for (float z = 0.05f; z <= 0.55f; z += 0.002f)
    profile.push_back({z, Luma(At(image, PixelOf(view, {2, 0, z}, kW, kH)))});
  const int dark = profile.front().second, bright = profile.back().second;
  ASSERT_GT(bright - dark, 20) << "the ground beside the shadow is lit";
  auto firstAbove = [&](double share) {
    for (const auto& [z, luma] : profile)
      if (luma >= dark + share * (bright - dark)) return z;
    return profile.back().first;
  };
  const float width = firstAbove(0.9) - firstAbove(0.1);
  EXPECT_GT(width, 1.5f * light.texelWorld)
      << "10-90 % of the edge spans " << width / light.texelWorld << " texels";
  EXPECT_LT(width, 6.0f * light.texelWorld) << "still a shadow with an edge";
}

// Casters that keep still are drawn once into the lasting map; one that moves or goes must take
// its shadow with it at once, and one that keeps still keeps its shadow.
TEST_F(ShadowTest, StillCastersLastAndOneThatMovesOrGoesLeavesNoShadowBehind) {
  TestScene scene;
  scene.light->transform().SetEulerAngles({45, 90, 0});  // 45 degrees up, shining along +X
  scene.AddFloor({0.6f, 0.6f, 0.6f, 1});
  engine::GameObject& mover = scene.AddMesh("Mover", engine::MeshPrimitive::Box, {0, 1.5f, 0},
                                            {0.6f, 3, 0.6f}, {1, 0, 0, 1});
  engine::GameObject& leaver = scene.AddMesh("Leaver", engine::MeshPrimitive::Cylinder,
                                             {0, 1, -2.5f}, {0.6f, 1, 0.6f}, {0, 0, 1, 1});
  scene.AddMesh("Stayer", engine::MeshPrimitive::Sphere, {0, 1, 2.5f}, {1, 1, 1}, {0, 1, 0, 1});
  scene.Settle();
  const CameraView view =
      CameraView::Of(*scene.camera->GetComponent<engine::Camera>(), float(kWidth) / kHeight);
  const auto moverShade = PixelOf(view, {2, 0, 0}), leaverShade = PixelOf(view, {1.5f, 0, -2.5f});
  const auto stayerShade = PixelOf(view, {1.2f, 0, 2.5f}), lit = PixelOf(view, {-2, 0, 0});

  const Image first = Render(scene);
  EXPECT_EQ(renderer_->stats().shadowCasters, 3) << "nothing lasts yet";
  Image settled;
  for (int frame = 0; frame <= LastingShadows::kSettleFrames + LastingShadows::kJoinEveryFrames;
       ++frame)
    settled = Render(scene);
  EXPECT_EQ(renderer_->stats().shadowCasters, 0) << "all three keep still and last";
  for (auto p : {moverShade, leaverShade, stayerShade, lit})
    EXPECT_NEAR(Luma(At(settled, p)), Luma(At(first, p)), 4) << p.first << "," << p.second;

  mover.transform().SetPosition({-3, 1.5f, 0});
  leaver.SetActive(false);
  const Image changed = Render(scene);
  EXPECT_EQ(renderer_->stats().shadowCasters, 1) << "the moved one draws per frame again";
  EXPECT_NEAR(Luma(At(changed, moverShade)), Luma(At(first, lit)), 4)
      << "no shadow left where it stood";
  EXPECT_NEAR(Luma(At(changed, leaverShade)), Luma(At(first, lit)), 4)
      << "no shadow of what is gone";
  EXPECT_NEAR(Luma(At(changed, stayerShade)), Luma(At(first, stayerShade)), 4)
      << "the still one keeps its shadow";
  EXPECT_LT(Luma(At(changed, PixelOf(view, {-0.6f, 0, 0}))) + 20, Luma(At(first, lit)))
      << "the moved one's new shadow";
}

TEST(ShadowView, FollowsTheCameraOnWholeTexelsWithAFixedSize) {
  CameraView camera;
  camera.rotation = engine::Quat(glm::radians(Vec3(52, 0, 0)));
  const Vec3 towardsLight = glm::normalize(Vec3(0.3f, 0.8f, -0.5f));
  const int size = 2048;
  const Vec3 probe(1.234f, 0, 5.678f);
  float radius = -1;
  double fracX = -1, fracY = -1;
  for (float dx : {0.0f, 0.013f, 0.37f, 2.9f, -7.31f}) {
    SCOPED_TRACE(dx);
    camera.position = Vec3(dx, 24, -20 + dx * 0.5f);
    const ShadowView v = FitShadowView(camera, towardsLight, size);
    if (radius < 0) radius = v.radius;
    EXPECT_EQ(v.radius, radius) << "the covered square keeps its size";
    // The same world point lands on the same spot within its texel, however far the camera moved.
    const engine::Vec4 t = v.textureMatrix * engine::Vec4(probe, 1);
    const double x = t.x * size, y = t.y * size;
    if (fracX < 0) {
      fracX = x - std::floor(x);
      fracY = y - std::floor(y);
    }
    EXPECT_NEAR(x - std::floor(x), fracX, 2e-2);
    EXPECT_NEAR(y - std::floor(y), fracY, 2e-2);
    // What the camera sees of the ground is inside the map.
    const engine::Vec4 centre =
        v.textureMatrix * engine::Vec4(camera.position.x, 0, camera.position.z + 24, 1);
    EXPECT_GT(centre.x, 0);
    EXPECT_LT(centre.x, 1);
    EXPECT_GT(centre.y, 0);
    EXPECT_LT(centre.y, 1);
  }
}

#if FORGELINE_HAS_GAME
TEST_F(ShadowTest, TheFactorysWorkerCastsAShadowTheBlobFrameLacks) {
  engine::Engine e;
  e.SetSceneLoader(
      engine::SceneFileLoader(std::string(FORGELINE_SOURCE_DIR) + "/scenes/factory.json"));
  e.LoadScene();
  e.Get<engine::Input>().SetScreenSize(kWidth, kHeight);
  e.RunFor(0.5);
  engine::Light* sun = nullptr;
  for (engine::Component* c : e.allComponents())
    if (auto* l = dynamic_cast<engine::Light*>(c)) sun = l;
  ASSERT_TRUE(sun);
  engine::GameObject* player = e.FindObject("/Player");
  ASSERT_TRUE(player);
  auto frame = [&] {
    Framebuffer target(kWidth, kHeight);
    target.Bind();
    renderer_->Render(e, kWidth, kHeight);
    return target.ReadPixels();
  };
  // The worker's chest is about 1.3 m up; its shadow falls that far over along the sun's way.
  const Vec3 away = -glm::normalize(sun->transform().forward());
  const Vec3 feet = player->transform().position();
  const Vec3 shade = feet + Vec3(-away.x, 0, -away.z) * (1.3f / away.y);
  sun->shadows = false;
  const Image blobs = frame();
  const CameraView view = renderer_->drawList().camera;
  sun->shadows = true;
  const Image mapped = frame();
  const auto p = PixelOf(view, shade);
  EXPECT_LT(Luma(At(mapped, p)) + 20, Luma(At(blobs, p)));
}

// The whole level kept in the lasting map looks as it does drawn per frame: the same frame again
// and again, until every caster lasts.
TEST_F(ShadowTest, TheFactoryLooksTheSameWhenItsCastersLast) {
  engine::Engine e;
  e.SetSceneLoader(
      engine::SceneFileLoader(std::string(FORGELINE_SOURCE_DIR) + "/scenes/factory.json"));
  e.LoadScene();
  e.Get<engine::Input>().SetScreenSize(kWidth, kHeight);
  e.RunFor(0.5);
  auto frame = [&] {
    Framebuffer target(kWidth, kHeight);
    target.Bind();
    renderer_->Render(e, kWidth, kHeight);
    return target.ReadPixels();
  };
  const Image perFrame = frame();
  const int casters = renderer_->stats().shadowCasters;
  Image lasting;
  for (int n = 0; n <= LastingShadows::kSettleFrames + LastingShadows::kJoinEveryFrames; ++n)
    lasting = frame();
  EXPECT_LT(renderer_->stats().shadowCasters * 10, casters) << "nearly all of the level lasts";
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (std::abs(Luma(lasting.At(x, y)) - Luma(perFrame.At(x, y))) > 24) ++differing;
  // Shadow edges may shift by a texel (about 50 pixels here); the level's lasting shadows lost
  // would be about 600.
  EXPECT_LT(differing, 200);
}
#endif

}  // namespace
}  // namespace render::test
