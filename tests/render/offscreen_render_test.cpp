// Screenshots of code-built scenes through the EGL surfaceless context: colours at known
// pixels (floor, objects, UI fills), text present, handedness, batching, PNG output.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/media/skinned_mesh_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/floating_joystick.h"
#include "render/gl.h"
#include "render/image.h"
#include "render/shader.h"
#include "render/shader_sources.h"
#include "render_test_scene.h"

namespace render::test {
namespace {

using engine::Color;
using engine::MeshPrimitive;
using engine::Vec2;
using engine::Vec3;

// Within `tolerance` per channel (8-bit).
::testing::AssertionResult Near(Rgba8 got, Rgba8 want, int tolerance = 3) {
  // The channels arrive as int, so a difference can go negative before abs takes its size. Alpha
  // takes no part in the match; a test that cares about it reads it separately.
  auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
  if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want ("
         << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}

// Pixel (x, y) of the image where the world point shows, y counted from the top.
std::pair<int, int> PixelOf(TestScene& scene, Vec3 world, int width = kWidth,
                            int height = kHeight) {
  // The view takes its aspect from the given size, so that size must be the rendered picture's or
  // the point lands elsewhere. WorldToScreen counts y from the bottom, hence the flip: at height
  // 960 a screen y of 0 becomes row 959. The casts cut towards zero, and a point out of view gives
  // a coordinate outside the image, which the test of the half-hidden ball relies on.
  const auto* cam = scene.camera->GetComponent<engine::Camera>();
  const CameraView v = CameraView::Of(*cam, static_cast<float>(width) / height);
  const Vec3 s = v.WorldToScreen(world, {static_cast<float>(width), static_cast<float>(height)});
  return {static_cast<int>(s.x), height - 1 - static_cast<int>(s.y)};
}

// Pixel of a canvas point (units from the screen centre at the 1080 x 1920 reference).
std::pair<int, int> PixelOfUi(Vec2 canvasPoint, int width = kWidth, int height = kHeight) {
  // The scale follows the width alone, which agrees with the height only at the reference 9:16
  // shape. At 540 x 960 it is 0.5, so canvas point (0, -600) lies at (270, 180) from the bottom
  // left, which is pixel (270, 779).
  const float scale = static_cast<float>(width) / 1080;
  const Vec2 p = Vec2(width, height) * 0.5f + canvasPoint * scale;
  return {static_cast<int>(p.x), height - 1 - static_cast<int>(p.y)};
}

// Hands the pair on without clipping, so callers must pick points that lie on the picture.
Rgba8 At(const Image& image, std::pair<int, int> p) {
  return image.At(p.first, p.second);
}

// A channel of 0.5 is 127.5 in 8 bits, rounded here to 128. A face lit from straight above shows
// its material's own colour, so these serve as expected pixels for lit meshes as well as for UI.
const Rgba8 kGrey{128, 128, 128, 255};
const Rgba8 kRed{255, 0, 0, 255};
const Rgba8 kBlue{0, 0, 255, 255};
const Rgba8 kGreen{0, 255, 0, 255};
// Has to match the clear colour of the test scene's camera, about 0.1, 0.2, 0.3 as fractions.
const Rgba8 kBackground{26, 51, 77, 255};

// Adds nothing to the base fixture, which supplies renderer_ and Render(); it only gives these
// tests a suite name of their own.
class OffscreenRenderTest : public OffscreenTest {};

// Every shader pair must compile and link under both dialects in the one test context, so a
// construct that only one GLSL version accepts fails here and not on a device.
TEST_F(OffscreenRenderTest, ShadersBuildInBothDialects) {
  for (GlslDialect d : {GlslDialect::Desktop330, GlslDialect::Es300}) {
    std::string error;
    ShaderProgram mesh, quad, depth;
    EXPECT_TRUE(mesh.Build("mesh", d, shaders::kMeshVertex, shaders::kMeshFragment, error))
        << error;
    EXPECT_TRUE(depth.Build("depth", d, shaders::kDepthVertex, shaders::kDepthFragment, error))
        << error;
    EXPECT_TRUE(quad.Build("quad", d, shaders::kQuadVertex, shaders::kQuadFragment, error))
        << error;
  }
}

// Only the vertex source is broken, through an undeclared name, so the error has to come from that
// stage. The message must carry the program's name, the stage and the driver's own text, and the
// program must stay unusable afterwards.
TEST_F(OffscreenRenderTest, BrokenShaderReportsTheDriverLog) {
  ShaderProgram p;
  std::string error;
  EXPECT_FALSE(p.Build("probe", GlslDialect::Desktop330, "void main() { gl_Position = nope; }",
                       "out vec4 c; void main() { c = vec4(1.0); }", error));
  EXPECT_NE(error.find("probe vertex shader"), std::string::npos) << error;
  EXPECT_NE(error.find("nope"), std::string::npos) << error;
  EXPECT_FALSE(p.valid());
}

// A floor label lying right on its surface (a plane, or a pad's top face) shows whole, not
// speckled by the depth test: world quads are drawn pulled a little towards the camera.
TEST_F(OffscreenRenderTest, FloorLabelsOnTheirSurfaceShowWhole) {
  struct Case {
    const char* surface;
    MeshPrimitive mesh;
    float y, thickness;
  } cases[] = {{"plane", MeshPrimitive::Plane, 0, 1}, {"pad", MeshPrimitive::Box, 0.02f, 0.04f}};
  for (const Case& c : cases) {
    TestScene scene;
    scene.AddMesh("Surface", c.mesh, {0, c.y, 0}, {10, c.thickness, 10}, {0.5f, 0.5f, 0.5f, 1});
    // The label must lie exactly on the surface to provoke depth fighting. The pad is centred at
    // 0.02 and 0.04 thick, so its top is 0.02 + 0.02 = 0.04; a plane has no thickness and stays at
    // 0.
    const float top = c.mesh == MeshPrimitive::Plane ? 0 : c.y + c.thickness / 2;
    engine::GameObject& label = scene.engine.CreateObject("Label");
    // Inactive while it is put together, so the canvas first goes live with its size, world-space
    // mode and child already set.
    label.SetActive(false);
    label.transform().SetPosition({0, top, 0});
    // A canvas stands upright by default; a quarter turn about x lays it flat on the surface.
    label.transform().SetEulerAngles({90, 0, 0});
    label.AddComponent<engine::RectTransform>().SetSizeDelta({4, 4});
    label.AddComponent<engine::Canvas>().renderMode = engine::RenderMode::WorldSpace;
    engine::GameObject& fill = scene.engine.CreateObject("Fill", &label.transform());
    fill.AddComponent<engine::RectTransform>().SetSizeDelta({4, 4});
    fill.AddComponent<engine::Image>().color = {1, 0, 0, 1};
    label.SetActive(true);
    scene.Settle();
    const Image image = Render(scene);
    int red = 0, total = 0;
    // The steps of 0.25 are exact in binary, so both ends are reached: 13 x 13 = 169 samples. They
    // stay within 1.5 of the centre while the label reaches 2, which keeps its soft edges out of
    // the count. Bare surface has a red of about 128, well below the limit of 200.
    for (float x = -1.5f; x <= 1.5f; x += 0.25f)
      for (float z = -1.5f; z <= 1.5f; z += 0.25f, ++total)
        red += At(image, PixelOf(scene, {x, top, z})).r > 200 ? 1 : 0;
    EXPECT_EQ(red, total) << c.surface;
  }
}

TEST_F(OffscreenRenderTest, FloorObjectsAndBackgroundShowTheirColours) {
  TestScene scene;
  scene.AddFloor({0.5f, 0.5f, 0.5f, 1});
  scene.AddMesh("Right", MeshPrimitive::Box, {3, 0.5f, 0}, {1, 1, 1}, {1, 0, 0, 1});
  scene.AddMesh("Left", MeshPrimitive::Box, {-3, 0.5f, 0}, {1, 1, 1}, {0, 0, 1, 1});
  scene.Settle();
  const Image image = Render(scene);

  EXPECT_TRUE(Near(At(image, PixelOf(scene, {0, 0, -2})), kGrey)) << "floor";
  // Row 2 is almost the top of the picture, where the view passes over the far end of the floor.
  EXPECT_TRUE(Near(image.At(kWidth / 2, 2), kBackground))
      << "beyond the floor, the camera's background";
  // The boxes are 1 high and centred at 0.5, so y = 1 is on their top faces, which the light
  // reaches in full.
  const auto right = PixelOf(scene, {3, 1, 0});
  const auto left = PixelOf(scene, {-3, 1, 0});
  EXPECT_TRUE(Near(At(image, right), kRed)) << "top of the +X box";
  EXPECT_TRUE(Near(At(image, left), kBlue)) << "top of the -X box";
  // The engine's +X shows on the right of the picture.
  EXPECT_GT(right.first, kWidth / 2);
  EXPECT_LT(left.first, kWidth / 2);
  EXPECT_EQ(image.At(kWidth / 2, kHeight / 2).a, 255) << "screenshots are opaque";
}

TEST_F(OffscreenRenderTest, SideFacesAreShadedDarkerThanTopFaces) {
  TestScene scene;
  scene.AddMesh("Box", MeshPrimitive::Box, {0, 0.5f, 0}, {2, 1, 2}, {1, 1, 1, 1});
  scene.Settle();
  const Image image = Render(scene);
  const Rgba8 top = At(image, PixelOf(scene, {0, 1, 0}));
  // The box is 2 deep, so its near face lies at z = -1; this is the side the camera looks at.
  const Rgba8 front = At(image, PixelOf(scene, {0, 0.5f, -1}));
  EXPECT_TRUE(Near(top, {255, 255, 255, 255}));
  // The front face gets only the ambient term (0.5 in linear light, 186 in sRGB) from a light
  // straight above.
  EXPECT_TRUE(Near(front, {186, 186, 186, 255}));
}

// A negative scale on one axis turns the winding of the triangles round. With back-face culling
// on, the renderer has to allow for that or the outer faces vanish, so the top face is the one
// probed.
TEST_F(OffscreenRenderTest, MirroredObjectsAreNotCulledAway) {
  TestScene scene;
  scene.AddMesh("Mirror", MeshPrimitive::Box, {0, 0.5f, 0}, {-1, 1, 1}, {1, 0, 0, 1});
  scene.Settle();
  const Image image = Render(scene);
  EXPECT_TRUE(Near(At(image, PixelOf(scene, {0, 1, 0})), kRed));
}

// Covers three separate ways to be hidden: the object itself inactive, an inactive parent above an
// active child, and a disabled renderer on an active object. Each would leave a red top face at
// its probe point if it were missed.
TEST_F(OffscreenRenderTest, HiddenAndDisabledObjectsDrawNothing) {
  TestScene scene;
  scene.AddFloor({0.5f, 0.5f, 0.5f, 1});
  scene.AddMesh("Off", MeshPrimitive::Box, {2, 0.5f, 0}, {1, 1, 1}, {1, 0, 0, 1}).SetActive(false);
  engine::GameObject& parent = scene.engine.CreateObject("Parent");
  scene.AddMesh("Child", MeshPrimitive::Box, {-2, 0.5f, 0}, {1, 1, 1}, {1, 0, 0, 1},
                &parent.transform());
  parent.SetActive(false);
  scene.AddMesh("Disabled", MeshPrimitive::Box, {0, 0.5f, 2}, {1, 1, 1}, {1, 0, 0, 1})
      .GetComponent<engine::MeshRenderer>()
      ->SetEnabled(false);
  scene.Settle();
  const Image image = Render(scene);
  // The wide tolerance of 60 makes the check stricter, since the pixel must be far from red and
  // not merely a different shade of it.
  for (Vec3 p : {Vec3(2, 1, 0), Vec3(-2, 1, 0), Vec3(0, 1, 2)})
    EXPECT_FALSE(Near(At(image, PixelOf(scene, p)), kRed, 60)) << p.x << "," << p.z;
}

TEST_F(OffscreenRenderTest, TransparentMaterialsBlendWithWhatIsBehind) {
  TestScene scene;
  scene.AddFloor({0, 0, 1, 1});
  scene.AddMesh("Glass", MeshPrimitive::Box, {0, 0.5f, 0}, {2, 1, 2}, {1, 0, 0, 0.5f});
  scene.Settle();
  const Image image = Render(scene);
  // The limits are loose but still tell the cases apart: an opaque box would leave no blue at all,
  // and a plain half mix with the background's blue of 77 would give only about 38, below the 60
  // asked for.
  const Rgba8 c = At(image, PixelOf(scene, {0, 1, 0}));
  EXPECT_GT(c.r, 100);
  EXPECT_GT(c.b, 60) << "the blue floor shows through";
}

TEST_F(OffscreenRenderTest, ImagesDrawAtTheirFill) {
  TestScene scene;
  scene.AddFloor({0.5f, 0.5f, 0.5f, 1});
  // The bar spans x from -300 to 300, so half a fill ends at 0 and the probes at -250 and 250 fall
  // well inside either half.
  engine::GameObject& bar = scene.AddUi("Bar", {0, -600}, {600, 200});
  auto& barImage = bar.AddComponent<engine::Image>();
  barImage.color = {0, 1, 0, 1};
  barImage.fillAmount = 0.5f;
  // The dial is centred at (300, 500), so the probes 50 units off the centre on both axes each sit
  // in the middle of a quadrant.
  engine::GameObject& dial = scene.AddUi("Dial", {300, 500}, {200, 200});
  auto& dialImage = dial.AddComponent<engine::Image>();
  dialImage.color = {0, 1, 0, 1};
  dialImage.fillMethod = engine::FillMethod::Radial360;
  dialImage.fillOrigin = 2;  // from the top, clockwise: a quarter is the top-right quadrant
  dialImage.fillAmount = 0.25f;
  engine::GameObject& faded = scene.AddUi("Faded", {-300, 500}, {200, 200});
  faded.AddComponent<engine::Image>().color = {1, 1, 1, 0.5f};
  scene.Settle();
  const Image image = Render(scene);

  EXPECT_TRUE(Near(At(image, PixelOfUi({-250, -600})), kGreen)) << "filled left half";
  EXPECT_FALSE(Near(At(image, PixelOfUi({250, -600})), kGreen, 60)) << "unfilled right half";
  EXPECT_TRUE(Near(At(image, PixelOfUi({350, 550})), kGreen)) << "top-right quadrant of the dial";
  EXPECT_FALSE(Near(At(image, PixelOfUi({250, 450})), kGreen, 60)) << "bottom-left quadrant";
  EXPECT_FALSE(Near(At(image, PixelOfUi({350, 450})), kGreen, 60)) << "bottom-right quadrant";
  const Rgba8 half = At(image, PixelOfUi({-300, 500}));
  // The same spot is drawn again without the faded image to learn what lay behind it, so the
  // expected mix needs no fixed colour. The blend works on the stored 8-bit values: white at half
  // alpha over 128 gives (255 + 128) / 2 = 191.
  faded.SetActive(false);
  const Rgba8 behind = At(Render(scene), PixelOfUi({-300, 500}));
  EXPECT_NEAR(half.r, (255 + behind.r) / 2, 2) << "half alpha over what is behind";
  EXPECT_NEAR(half.b, (255 + behind.b) / 2, 2);
}

TEST_F(OffscreenRenderTest, OverlayTextIsDrawnInsideItsRect) {
  TestScene scene;
  engine::GameObject& label = scene.AddUi("Label", {0, 600}, {900, 240});
  auto& text = label.AddComponent<engine::Text>();
  text.text = "Money 1,250";
  text.fontSize = 120;
  text.color = {1, 1, 1, 1};
  scene.Settle();
  const Image image = Render(scene);
  // The rect is centred at (0, 600) and measures 900 x 240, so it runs from 480 to 720 in y. Image
  // rows grow downwards, so the canvas top of 720 gives the smaller row y0.
  const auto [x0, y0] = PixelOfUi({-450, 720});
  const auto [x1, y1] = PixelOfUi({450, 480});
  int inked = 0, outside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // There is no floor in this scene and the background is dark, so the text is the only source
      // of bright pixels, and one found outside the rect means that glyphs spilled over.
      const bool white = image.At(x, y).r > 200 && image.At(x, y).g > 200;
      const bool inRect = x >= x0 && x <= x1 && y >= y0 && y <= y1;
      (inRect ? inked : outside) += white ? 1 : 0;
    }
  EXPECT_GT(inked, 300) << "glyph pixels in the label's rect";
  EXPECT_EQ(outside, 0);
}

TEST_F(OffscreenRenderTest, JoystickShowsWhereTheFingerIsDown) {
  TestScene scene;
  scene.Overlay().gameObject().AddComponent<engine::FloatingJoystick>();
  scene.Settle();
  const Vec2 press{kWidth * 0.5f, kHeight * 0.3f};
  // Input points count y from the bottom and image rows from the top, so the press is flipped to
  // find its pixel.
  const int px = static_cast<int>(press.x), py = kHeight - 1 - static_cast<int>(press.y);
  const Rgba8 before = Render(scene).At(px, py);
  // A queued pointer takes effect at the next step, so the scene has to be stepped before it is
  // drawn again.
  scene.input.QueuePointer(0, press, true);
  scene.engine.Step();
  const Rgba8 held = Render(scene).At(px, py);
  EXPECT_GT(held.r, before.r + 100) << "the knob sits under the finger";
  scene.input.QueuePointer(0, press, false);
  // The first step delivers the release, in which the touch still exists as ended; after the
  // second it is gone.
  scene.engine.Step();
  scene.engine.Step();
  EXPECT_TRUE(Near(Render(scene).At(px, py), before)) << "gone once released";
}

TEST_F(OffscreenRenderTest, InstancesShareOneDrawPerMesh) {
  TestScene scene;
  scene.AddFloor({0.5f, 0.5f, 0.5f, 1});
  const Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
  // Integer division puts the boxes in five rows of eight, x from -4 to 3 and z from -2 to 2. The
  // four colours alternate to prove that colour travels with the instance and does not split a
  // batch.
  for (int i = 0; i < 40; ++i)
    scene.AddMesh("Box", MeshPrimitive::Box, {i % 8 - 4.0f, 0.5f, i / 8 - 2.0f}, {0.4f, 0.4f, 0.4f},
                  colors[i % 4]);
  for (int i = 0; i < 10; ++i)
    scene.AddMesh("Ball", MeshPrimitive::Sphere, {i - 5.0f, 0.5f, 4}, {0.5f, 0.5f, 0.5f},
                  colors[i % 4]);
  scene.Settle();
  Render(scene);
  const FrameStats& s = renderer_->stats();
  // 1 floor + 40 boxes + 10 balls. They must all be in view, because culled objects are not
  // counted.
  EXPECT_EQ(s.meshInstances, 51);
  // Plane, box and sphere draws, plus one depth draw for all the casters, closed shapes batched
  // together (the floor casts nothing; the shadow map replaces the blobs).
  EXPECT_EQ(s.drawCalls, 4);
}

// A ball whose centre lies past the left edge while its right part is on the screen is drawn:
// the culling tests the whole bounding sphere, not its centre.
TEST_F(OffscreenRenderTest, AnObjectWhoseCentreIsOffTheScreenStillShowsItsPartOnIt) {
  TestScene scene;
  const Vec3 probe{0, 1, 0};
  // Measures the scale at the ball's own depth: how many pixels one metre to the right covers.
  const float pixelsPerMetre =
      static_cast<float>(PixelOf(scene, probe + Vec3(1, 0, 0)).first - PixelOf(scene, probe).first);
  ASSERT_GT(pixelsPerMetre, 5);
  const float radius = 1;
  // Step left until the centre is 0.4 radii past the edge.
  Vec3 centre = probe;
  // At 50 pixels per metre this stops once the centre is at pixel -20 or beyond. The ball then
  // reaches about 30 pixels into the picture, so column 1 is covered.
  while (static_cast<float>(PixelOf(scene, centre).first) > -0.4f * radius * pixelsPerMetre)
    centre.x -= 0.01f;
  scene.AddMesh("Ball", MeshPrimitive::Sphere, centre, Vec3(2 * radius), {1, 0, 0, 1});
  scene.Settle();
  const Image image = Render(scene);
  EXPECT_EQ(renderer_->stats().meshInstances, 1);
  const int row = PixelOf(scene, centre).second;
  const Rgba8 edge = image.At(1, row);
  EXPECT_GT(edge.r, 100) << "the ball's inner part at the left edge";
  // The background's blue is 77, so a low blue proves that the pixel belongs to the ball.
  EXPECT_LT(edge.b, 60);
}

// Round shapes are cut coarser only when small on the screen, by the radius of the sphere round
// their box (for a ball, sqrt(3) times its own): the finest cut down to 28 pixels, the middle one
// down to 10, the coarsest below. Each size sits a little past a threshold.
TEST_F(OffscreenRenderTest, RoundShapesAreCutCoarserOnlyWhenSmallOnTheScreen) {
  // Draws one ball in a fresh scene, sized so that its bounding sphere has the wanted radius in
  // pixels, and returns the triangles of that frame.
  auto trianglesAt = [&](float boundPixels) {
    TestScene scene;
    const float pixelsPerMetre =
        static_cast<float>(PixelOf(scene, {1, 0, 0}).first - PixelOf(scene, {0, 0, 0}).first);
    // A box of side d has a bounding sphere of radius d * sqrt(3) / 2, solved here for d. At 50
    // pixels per metre, 36 pixels need a ball 72 / 86.6 = 0.83 across.
    const float diameter = 2 * boundPixels / (std::sqrt(3.0f) * pixelsPerMetre);
    scene.AddMesh("Ball", MeshPrimitive::Sphere, {0, 0, 0}, Vec3(diameter), {1, 0, 0, 1});
    scene.Settle();
    Render(scene);
    return renderer_->stats().triangles;
  };
  const int full = trianglesAt(200);
  ASSERT_GT(full, 0);
  // 200 and 36 both lie above 28 and must give the same cut; 13 lies between 10 and 28, and 6
  // below 10. Only the order of the counts is checked, so the meshes can be retuned freely.
  EXPECT_EQ(trianglesAt(36), full);
  const int middle = trianglesAt(13);
  EXPECT_LT(middle, full);
  EXPECT_LT(trianglesAt(6), middle);
}

TEST_F(OffscreenRenderTest, MultisampledTargetsResolveOnRead) {
  TestScene scene;
  scene.AddMesh("Box", MeshPrimitive::Box, {0, 0.5f, 0}, {2, 1, 2}, {1, 0, 0, 1});
  scene.Settle();
  // The last argument asks for 4 samples per pixel. OpenGL refuses to read pixels straight from a
  // multisampled framebuffer, so the samples must first be resolved into a plain one.
  const Image image = Render(scene, kWidth, kHeight, 4);
  EXPECT_TRUE(Near(At(image, PixelOf(scene, {0, 1, 0})), kRed));
}

TEST_F(OffscreenRenderTest, PngRoundTripsAndBadPathsFailCleanly) {
  TestScene scene;
  scene.AddMesh("Box", MeshPrimitive::Box, {0, 0.5f, 0}, {2, 1, 2}, {1, 0, 0, 1});
  scene.Settle();
  const Image image = Render(scene);
  const std::string path = testing::TempDir() + "render_roundtrip.png";
  std::string error;
  ASSERT_TRUE(WritePng(image, path, error)) << error;
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels makes the loader return RGBA whatever the file holds, so the buffer has
  // the same layout and size as image.rgba for the byte comparison.
  unsigned char* back = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  EXPECT_EQ(std::memcmp(back, image.rgba.data(), image.rgba.size()), 0)
      << "lossless, top row first";
  stbi_image_free(back);
  std::filesystem::remove(path);

  // The parent folders do not exist, so the file cannot be opened. The error must name the path,
  // and no partial file may stay behind.
  const std::string bad = testing::TempDir() + "no/such/dir/shot.png";
  EXPECT_FALSE(WritePng(image, bad, error));
  EXPECT_NE(error.find(bad), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(bad + ".part"));
}

TEST_F(OffscreenRenderTest, PictureSpritesShowUprightAndMissingOnesDrawPlain) {
  // A 2 x 2 picture: red on the top row, blue on the bottom row.
  Image picture(2, 2);
  for (int x = 0; x < 2; ++x) {
    picture.Set(x, 0, {255, 0, 0, 255});
    picture.Set(x, 1, {0, 0, 255, 255});
  }
  // Apart per process: several checkouts may run the suite at once.
  const std::string folder = testing::TempDir() + "render_pictures_" + std::to_string(::getpid());
  std::filesystem::create_directories(folder + "/sprites");
  std::string error;
  ASSERT_TRUE(WritePng(picture, folder + "/sprites/flag.png", error)) << error;
  RendererOptions options;
  options.dataRoot = folder;
  // The data root is fixed when a renderer is created, so this test needs its own instead of the
  // fixture's renderer_.
  auto renderer = SceneRenderer::Create(options, error);
  ASSERT_NE(renderer, nullptr) << error;

  TestScene scene;
  auto flag = std::make_shared<engine::Sprite>();
  flag->image = "sprites/flag.png";
  auto missing = std::make_shared<engine::Sprite>();
  missing->image = "sprites/none.png";
  scene.AddUi("Flag", {-200, 0}, {300, 300}).AddComponent<engine::Image>().sprite =
      engine::AssetRef<engine::Sprite>(flag);
  auto& plain = scene.AddUi("Missing", {250, 0}, {200, 200}).AddComponent<engine::Image>();
  plain.sprite = engine::AssetRef<engine::Sprite>(missing);
  plain.color = {0, 1, 0, 1};
  scene.Settle();
  Framebuffer target(kWidth, kHeight);
  // Render() is given only a size and draws into whichever framebuffer is bound, so binding comes
  // first.
  target.Bind();
  renderer->Render(scene.engine, kWidth, kHeight);
  const Image image = target.ReadPixels();
  // The flag spans 150 units either way, which puts the centres of its two rows at 75 and -75. The
  // probes at 100 and -100 lie beyond them, where smoothing between the rows does not reach.
  EXPECT_TRUE(Near(At(image, PixelOfUi({-200, 100})), kRed)) << "top half";
  EXPECT_TRUE(Near(At(image, PixelOfUi({-200, -100})), kBlue)) << "bottom half";
  EXPECT_TRUE(Near(At(image, PixelOfUi({250, 0})), kGreen))
      << "an unreadable picture draws in its tint";
  std::filesystem::remove_all(folder);
}

TEST_F(OffscreenRenderTest, FixtureSceneShowsItsFloorLabelAndOverlay) {
  engine::Engine e;
  // Screen size and loader are both set before the scene loads, so its layout starts from the size
  // that is rendered.
  e.Get<engine::Input>().SetScreenSize(kWidth, kHeight);
  e.SetSceneLoader(engine::SceneFileLoader(std::string(FORGELINE_SOURCE_DIR) +
                                           "/tests/render/fixtures/showcase.json"));
  e.LoadScene();
  e.RunFor(0.5);
  Framebuffer target(kWidth, kHeight);
  target.Bind();
  renderer_->Render(e, kWidth, kHeight);
  const Image image = target.ReadPixels();
  // The zone's price lies on the floor in white, drawn over the zone despite lying in its plane.
  const auto* cam = e.FindObjectOfType<engine::Camera>();
  const CameraView view = CameraView::Of(*cam, static_cast<float>(kWidth) / kHeight);
  // The label's world position is projected by hand because the search below needs a block of
  // pixels round it: 41 x 17, wide enough for the glyphs wherever they fall inside it.
  const Vec3 label = view.WorldToScreen({0.5f, 0.03f, -4}, {kWidth, kHeight});
  int white = 0;
  for (int dy = -8; dy <= 8; ++dy)
    for (int dx = -20; dx <= 20; ++dx) {
      const Rgba8 c =
          image.At(static_cast<int>(label.x) + dx, kHeight - 1 - static_cast<int>(label.y) + dy);
      white += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
    }
  EXPECT_GT(white, 10) << "price glyphs on the zone";
  // The upgrade button: a blue pill at the bottom right.
  const auto button = PixelOfUi({540 - 170 - 110, -960 + 120});
  const Rgba8 blue = At(image, button);
  EXPECT_GT(blue.b, 200);
  EXPECT_LT(blue.r, 80);
  EXPECT_GT(renderer_->stats().meshInstances, 20);
}

}  // namespace
}  // namespace render::test
