// The window's edge smoothing: the choice by renderer and request, and what the screen pass does
// to a hard stair step (blends it) and to flat or faint areas (leaves them exactly).
#include "render/edge_smoothing.h"

#include <gtest/gtest.h>

#include "render/gl.h"
#include "render_test_scene.h"

namespace render::test {
namespace {

TEST(EdgeSmoothingChoice, FollowsTheRendererUnlessSamplesAreGiven) {
  const char* const llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
  const char* const gpu = "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)";
  struct Case {
    const char* renderer;
    int requested;
    SmoothingMode mode;
    int samples;
  } cases[] = {
      {llvmpipe, kDefaultSamples, SmoothingMode::ScreenPass, 0},
      {"softpipe", kDefaultSamples, SmoothingMode::ScreenPass, 0},
      {"Mesa X11 swrast", kDefaultSamples, SmoothingMode::ScreenPass, 0},
      {gpu, kDefaultSamples, SmoothingMode::Multisample, 4},
      {"", kDefaultSamples, SmoothingMode::Multisample, 4},
      {llvmpipe, 0, SmoothingMode::None, 0},
      {gpu, 1, SmoothingMode::None, 0},
      {llvmpipe, 2, SmoothingMode::Multisample, 2},
      {gpu, 8, SmoothingMode::Multisample, 8},
  };
  for (const Case& c : cases) {
    const SmoothingChoice got = ChooseSmoothing(c.renderer, c.requested);
    EXPECT_EQ(got.mode, c.mode) << c.renderer << " asked for " << c.requested;
    EXPECT_EQ(got.samples, c.samples) << c.renderer << " asked for " << c.requested;
  }
}

class EdgeSmoothingTest : public OffscreenTest {
 protected:
  // The pass's shader keeps to what both GL dialects share, as the renderer's others do.
  static void ExpectBuilds(GlslDialect dialect) {
    SmoothedFrame frame;
    std::string error;
    EXPECT_TRUE(frame.Init(dialect, error)) << error;
  }

  static constexpr int kSize = 64;

  // Two colours split along row 32 on the left half and row 33 on the right: a one-pixel stair
  // step in a horizontal edge, drawn into `frame`'s target and presented into a plain one.
  Image DrawStep(const SmoothingChoice& choice, float below, float above) {
    Framebuffer out(kSize, kSize, 0);
    out.Bind();
    SmoothedFrame frame;
    std::string error;
    EXPECT_TRUE(frame.Init(GlslDialect::Desktop330, error)) << error;
    frame.Begin(choice, kSize, kSize);
    glClearColor(above, above, above, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(below, below, below, 1);
    glScissor(0, 0, kSize / 2, 32);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(kSize / 2, 0, kSize / 2, 33);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    frame.Present();
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_NE(bound, 0) << "Present leaves the framebuffer bound before Begin";
    return out.ReadPixels();
  }

  // Rows of the picture counted from the bottom, as GL draws them.
  static int Grey(const Image& image, int x, int y) { return image.At(x, kSize - 1 - y).r; }
};

TEST_F(EdgeSmoothingTest, ScreenPassBlendsAHardStepAndKeepsFlatAndFaintAreas) {
  ExpectBuilds(GlslDialect::Es300);
  const Image hard = DrawStep({SmoothingMode::ScreenPass, 0}, 1.0f, 0.0f);
  EXPECT_EQ(Grey(hard, 8, 8), 255) << "flat below";
  EXPECT_EQ(Grey(hard, 8, 56), 0) << "flat above";
  // Each side of the edge takes some of the other, and no pixel is pushed past either colour.
  for (int x : {8, 24, 40, 56}) {
    const int edgeRow = x < kSize / 2 ? 31 : 32;
    EXPECT_LT(Grey(hard, x, edgeRow), 255) << "column " << x;
    EXPECT_GT(Grey(hard, x, edgeRow + 1), 0) << "column " << x;
    EXPECT_EQ(Grey(hard, x, edgeRow - 2), 255) << "column " << x;
    EXPECT_EQ(Grey(hard, x, edgeRow + 3), 0) << "column " << x;
  }

  const Image faint = DrawStep({SmoothingMode::ScreenPass, 0}, 0.50f, 0.51f);
  for (int y : {30, 31, 32, 33})
    EXPECT_EQ(Grey(faint, 20, y), y < 32 ? 128 : 130) << "a faint step is no edge, row " << y;
}

TEST_F(EdgeSmoothingTest, WithoutSmoothingOrWithSamplesThePictureArrivesWhole) {
  for (SmoothingChoice choice :
       {SmoothingChoice{SmoothingMode::None, 0}, SmoothingChoice{SmoothingMode::Multisample, 4}}) {
    const Image image = DrawStep(choice, 1.0f, 0.0f);
    EXPECT_EQ(Grey(image, 8, 31), 255) << Describe(choice);
    EXPECT_EQ(Grey(image, 8, 32), 0) << Describe(choice);
    EXPECT_EQ(Grey(image, 40, 32), 255) << Describe(choice);
  }
}

// The renderer hands the world to the pass and draws the overlay after it: a round badge's
// edge over the floor comes out exactly as without smoothing.
TEST_F(EdgeSmoothingTest, TheOverlayIsDrawnAfterThePass) {
  TestScene scene;
  scene.AddFloor({0.6f, 0.6f, 0.6f, 1});
  engine::GameObject& badge = scene.AddUi("Badge", {0, 0}, {400, 400});
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->shape = engine::SpriteShape::Circle;
  auto& image = badge.AddComponent<engine::Image>();
  image.sprite = engine::AssetRef<engine::Sprite>(sprite);
  image.color = {0.1f, 0.1f, 0.9f, 1};
  scene.Settle();
  const Image plain = Render(scene);
  Framebuffer out(kWidth, kHeight, 0);
  out.Bind();
  SmoothedFrame frame;
  std::string error;
  ASSERT_TRUE(frame.Init(GlslDialect::Desktop330, error)) << error;
  frame.Begin({SmoothingMode::ScreenPass, 0}, kWidth, kHeight);
  renderer_->Render(scene.engine, kWidth, kHeight, {}, &frame);
  const Image smoothed = out.ReadPixels();
  // The badge is 100 pixels across at this size: its rim crosses rows and columns near the middle.
  int rimPixels = 0;
  for (int y = kHeight / 2 - 60; y < kHeight / 2 + 60; ++y)
    for (int x = kWidth / 2 - 60; x < kWidth / 2 + 60; ++x) {
      const Rgba8 a = plain.At(x, y), b = smoothed.At(x, y);
      if (a.b > 60 && a.b < 200) ++rimPixels;
      ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << "pixel " << x << ", " << y;
    }
  EXPECT_GT(rimPixels, 20) << "the window of pixels holds the badge's soft rim";
}

}  // namespace
}  // namespace render::test
