// `forgeline shot`: the headless clock (engine.Step through the session, as `sim`), then one
// offscreen frame read back and written as PNG.
#include "app/shot_command.h"

#include <cmath>
#include <iostream>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "render/framebuffer.h"
#include "render/image.h"
#include "render/letterbox.h"
#include "render/offscreen_context.h"
#include "render/scene_renderer.h"

namespace app {

int RunShot(const ShotOptions& options) {
  std::string error;
  auto context = render::OffscreenContext::Create(error);
  if (!context) {
    std::cerr << "error: shot cannot render offscreen: " << error << "\n";
    return 1;
  }
  auto renderer = render::SceneRenderer::Create(GameRendererOptions(), error);
  if (!renderer) {
    std::cerr << "error: shot cannot start the renderer: " << error << "\n";
    return 1;
  }

  SessionOptions sessionOptions = options.session;
  sessionOptions.scriptFixesScreen = true;
  Session session(sessionOptions);
  engine::Engine& e = session.engine();
  // The overlay canvases scale to the screen, so the screen is the picture (unless the script
  // fixes another: then the picture shows it letterboxed).
  session.SetFrontEndScreen(options.size.width, options.size.height);
  const auto frames =
      static_cast<uint64_t>(std::llround(options.seconds * e.time().targetFrameRate));
  for (uint64_t i = 0; i < frames; ++i) session.Step();

  const engine::Vec2 screen = e.Get<engine::Input>().screenSize();
  const render::Letterbox box =
      render::Letterbox::Fit(screen, options.size.width, options.size.height);
  render::Framebuffer target(box.width, box.height, options.samples);
  if (!target.complete()) {
    std::cerr << "error: shot cannot make a " << box.width << "x" << box.height << " framebuffer\n";
    return 1;
  }
  target.Bind();
  renderer->Render(e, box.width, box.height, EffectsOf(e), nullptr, screen);
  render::Image image = target.ReadPixels();
  if (!box.Fills(options.size.width, options.size.height))
    image = render::Letterboxed(image, box, options.size.width, options.size.height);
  const bool committed = e.prefs().Commit();
  if (!render::WritePng(image, options.output, error)) {
    std::cerr << "error: " << error << "\n";
    return 1;
  }
  engine::Log::Info("wrote " + options.output + " (" + std::to_string(image.width) + "x" +
                    std::to_string(image.height) + ") after " + std::to_string(e.time().frameTime) +
                    " s, " + std::to_string(renderer->stats().drawCalls) + " draw calls");
  return committed ? 0 : 1;
}

}  // namespace app
