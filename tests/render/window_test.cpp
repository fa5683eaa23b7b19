// The window front end on a real display: runs only where DISPLAY is set (CTest runs it again
// under xvfb-run when Xvfb is installed).
#include <gtest/gtest.h>

#include <cstdlib>

#if FORGELINE_WINDOWED
#include "render/debug_overlay.h"
#include "render/gl.h"
#include "render/window.h"
#include "render_test_scene.h"

namespace render::test {
namespace {

// Opens a real window, renders a red floor into its default framebuffer and reads single pixels
// back to see what was drawn. The first test covers the window and scene renderer alone, including
// the close request; the second draws the debug overlay on top and checks that the scene still
// renders afterwards. Both skip when DISPLAY is unset or empty. Pixels are read from the back
// buffer before SwapBuffers, because its contents are undefined after the swap.
TEST(WindowTest, RendersTheSceneIntoTheWindow) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display (runs under xvfb-run)";
  std::string error;
  WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.samples = 0;
  options.vsync = false;
  auto window = Window::Open(options, error);
  ASSERT_NE(window, nullptr) << error;
  EXPECT_EQ(window->framebufferWidth(), kWidth);
  EXPECT_EQ(window->framebufferHeight(), kHeight);
  auto renderer = SceneRenderer::Create({}, error);
  ASSERT_NE(renderer, nullptr) << error;

  TestScene scene;
  scene.AddFloor({1, 0, 0, 1});
  scene.Settle();
  window->PollEvents();
  window->BindDefaultFramebuffer();
  renderer->Render(scene.engine, window->framebufferWidth(), window->framebufferHeight());
  unsigned char pixel[4] = {};
  glReadBuffer(GL_BACK);
  // OpenGL counts rows from the bottom, so a quarter of the height lies below the centre, where
  // the floor is.
  glReadPixels(kWidth / 2, kHeight / 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_GT(pixel[0], 150) << "the red floor below the centre";
  EXPECT_LT(pixel[2], 40);
  window->SwapBuffers();
  EXPECT_FALSE(window->shouldClose());
  window->RequestClose();
  EXPECT_TRUE(window->shouldClose());
}

TEST(WindowTest, DebugOverlayDrawsOverTheFrameWithoutGlErrors) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display (runs under xvfb-run)";
  std::string error;
  WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.samples = 0;
  options.vsync = false;
  auto window = Window::Open(options, error);
  ASSERT_NE(window, nullptr) << error;
  auto renderer = SceneRenderer::Create({}, error);
  ASSERT_NE(renderer, nullptr) << error;
  auto overlay = DebugOverlay::Create(*window, error);
  ASSERT_NE(overlay, nullptr) << error;
  engine::Log::Info("overlay test line");

  TestScene scene;
  scene.AddFloor({1, 0, 0, 1});
  scene.Settle();
  DebugInfo info;
  info.stages = {{"simulate", 1.5}, {"draw", 2.0}};
  info.objects = scene.engine.objectCount();
  // glGetError hands back one recorded error per call, so it is drained here; otherwise an error
  // from setup would be blamed on the frames below.
  while (glGetError() != GL_NO_ERROR) {
  }
  // Twice: ImGui lays its window out in the first frame.
  for (int frame = 0; frame < 2; ++frame) {
    window->PollEvents();
    window->BindDefaultFramebuffer();
    renderer->Render(scene.engine, kWidth, kHeight);
    // The overlay goes last in each frame, since the scene render would otherwise paint over it.
    overlay->Draw(info);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  unsigned char panel[4] = {};
  glReadBuffer(GL_BACK);
  // This is 40 pixels from the left and 60 below the top edge. Low red means the panel is there,
  // as the floor would read above 150.
  glReadPixels(40, kHeight - 60, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, panel);
  EXPECT_LT(panel[0], 150) << "the dark panel covers the top-left corner";
  // The scene still renders after the overlay changed GL state.
  renderer->Render(scene.engine, kWidth, kHeight);
  unsigned char floor[4] = {};
  glReadPixels(kWidth / 2, kHeight / 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, floor);
  EXPECT_GT(floor[0], 150);
  window->SwapBuffers();
}

}  // namespace
}  // namespace render::test
#endif
