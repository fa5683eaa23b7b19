// The game as a web page: the same session as `forgeline play`, on the browser's animation
// frames. page.js loads the store from IndexedDB, fetches a ?script= file and passes the query's
// options as arguments (--seed N, --fresh, --script PATH, --scene PATH, --prefs PATH) before main
// runs; it also
// flushes the store to IndexedDB (every second and when the page is hidden or closed), starts the
// audio at the first tap and exposes window.forgeline.
//
// The engine runs on its fixed frame clock (frame n at n / rate s of the page's game clock), as a
// recorded window session does, so a scripted page replays exactly what `forgeline sim --script`
// computes. The game clock follows the wall clock while the page is shown and stands still while
// it is hidden (no fast-forward on return); on a device too slow for the rate the game slows down
// rather than skipping, and the drawing buffer gets smaller (ResolutionGovernor).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/frontend_support.h"
#include "app/input_script.h"
#include "app/session.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/media/haptics.h"
#include "engine/scene/scene_error.h"
#include "engine/scene/state_dump.h"
#include "render/gl.h"
#include "render/scene_renderer.h"
#include "web/page_input.h"
#include "web/resolution_governor.h"

namespace {

// Frames one animation frame may run to catch up with the game clock.
constexpr int kMaxCatchUpFrames = 4;
// The longest step of the game clock between two animation frames (a hidden tab, a debugger).
constexpr double kMaxClockStep = 0.1;
constexpr const char* kCanvas = "#canvas";

struct Page {
  std::unique_ptr<app::Session> session;
  std::unique_ptr<render::SceneRenderer> renderer;
  std::unique_ptr<web::PageInput> input;
  web::ResolutionGovernor governor;
  double clock = 0;     // the game clock, seconds
  double lastNow = -1;  // wall clock of the previous animation frame, ms
  int bufferWidth = 0, bufferHeight = 0;
  double cssWidth = 0, cssHeight = 0, pixelRatio = 0, scale = 0;
  int pulses = 0;  // haptic pulses played so far
  bool hidden = false;
  bool drawn = false;      // the first frame was drawn
  double lastFrameMs = 0;  // the last frame's own work (simulate + draw), for forgeline.stats()
  double lastSimMs = 0;
};

Page* gPage = nullptr;
std::string gDump;

void ShowError(const std::string& text) {
  std::cerr << "error: " << text << "\n";
  EM_ASM(
      {
        if (Module.showError) Module.showError(UTF8ToString($0));
      },
      text.c_str());
}

// The canvas's drawing buffer follows its CSS size, the device pixel ratio and the governor.
void FitCanvas(Page& p) {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  const double ratio = emscripten_get_device_pixel_ratio();
  const double scale = p.governor.scale();
  if (w == p.cssWidth && h == p.cssHeight && ratio == p.pixelRatio && scale == p.scale) return;
  p.cssWidth = w;
  p.cssHeight = h;
  p.pixelRatio = ratio;
  p.scale = scale;
  p.bufferWidth = std::max(1, static_cast<int>(std::lround(w * ratio * scale)));
  p.bufferHeight = std::max(1, static_cast<int>(std::lround(h * ratio * scale)));
  emscripten_set_canvas_element_size(kCanvas, p.bufferWidth, p.bufferHeight);
  p.session->engine().Get<engine::Input>().SetScreenSize(p.bufferWidth, p.bufferHeight);
  p.input->SetScale(w, h, p.bufferWidth, p.bufferHeight);
}

// Each pulse the game delivered since the last frame, as the Vibration API offers it.
void PlayHaptics(Page& p) {
  const auto* haptics = p.session->engine().Find<engine::Haptics>();
  if (!haptics || haptics->stats().delivered == p.pulses) return;
  p.pulses = haptics->stats().delivered;
  int ms = 10;
  switch (haptics->stats().lastPulse) {
    case engine::HapticPulse::Medium:
      ms = 25;
      break;
    case engine::HapticPulse::Selection:
      ms = 5;
      break;
    default:
      break;
  }
  EM_ASM({ Module.vibrate($0); }, ms);
}

void Frame() {
  Page& p = *gPage;
  const double now = emscripten_get_now();
  const double interval = p.lastNow < 0 ? 0 : now - p.lastNow;
  p.lastNow = now;
  if (p.hidden) return;
  p.governor.Frame(interval);
  FitCanvas(p);

  engine::Engine& e = p.session->engine();
  p.clock += std::min(interval / 1000.0, kMaxClockStep);
  const double frameSeconds = 1.0 / std::max(e.time().targetFrameRate, 1);
  p.input->Flush();
  try {
    int n = 0;
    for (; n < kMaxCatchUpFrames && (e.time().frameCount + 1) * frameSeconds <= p.clock; ++n)
      p.session->Step();
    // Behind after the catch-up: the game slows down instead of piling up frames.
    if (n == kMaxCatchUpFrames)
      p.clock = std::min(p.clock, static_cast<double>(e.time().frameCount) * frameSeconds);
  } catch (const std::exception& error) {
    ShowError(error.what());
    emscripten_cancel_main_loop();
    return;
  }
  const double simulated = emscripten_get_now();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  p.renderer->Render(e, p.bufferWidth, p.bufferHeight, app::EffectsOf(e));
  p.lastSimMs = simulated - now;
  p.lastFrameMs = emscripten_get_now() - now;
  if (!p.drawn) {
    p.drawn = true;
    EM_ASM({ Module.firstFrame(); });
  }
  PlayHaptics(p);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  gPage->hidden = e->hidden;
  // The time the page was hidden is neither play nor a slow frame.
  gPage->lastNow = -1;
  if (e->hidden) gPage->input->CancelAll();
  return EM_FALSE;
}

bool ParseSeed(const std::string& text, uint64_t& seed) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseArguments(int argc, char** argv, app::SessionOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--fresh") {
      options.fresh = true;
    } else if (arg == "--seed" && hasValue) {
      if (!ParseSeed(argv[++i], options.seed)) {
        ShowError(std::string("the seed must be a whole number, not \"") + argv[i] + "\"");
        return false;
      }
    } else if (arg == "--script" && hasValue) {
      options.script = argv[++i];
    } else if (arg == "--scene" && hasValue) {
      options.scene = argv[++i];
    } else if (arg == "--prefs" && hasValue) {
      options.prefs = argv[++i];
    } else {
      ShowError("unknown page option " + arg);
      return false;
    }
  }
  return true;
}

bool CreateContext() {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_TRUE;  // multisampling where the device offers it
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &attrs);
  if (gl <= 0) return false;
  emscripten_webgl_make_context_current(gl);
  return true;
}

}  // namespace

extern "C" {

// window.forgeline.dump(): the state dump of `forgeline sim --dump`, as JSON text.
EMSCRIPTEN_KEEPALIVE const char* forgeline_dump() {
  gDump = gPage && gPage->session ? engine::DumpState(gPage->session->engine()).dump() : "null";
  return gDump.c_str();
}

// window.forgeline.stats(): the page's own figures (frame work, drawing buffer, scale).
EMSCRIPTEN_KEEPALIVE const char* forgeline_stats() {
  if (!gPage) return "null";
  const Page& p = *gPage;
  gDump = "{\"frameMs\":" + std::to_string(p.lastFrameMs) +
          ",\"simulateMs\":" + std::to_string(p.lastSimMs) +
          ",\"intervalMs\":" + std::to_string(p.governor.averageMs()) +
          ",\"scale\":" + std::to_string(p.governor.scale()) +
          ",\"width\":" + std::to_string(p.bufferWidth) +
          ",\"height\":" + std::to_string(p.bufferHeight) +
          ",\"frame\":" + std::to_string(p.session->engine().time().frameCount) + "}";
  return gDump.c_str();
}

// window.forgeline.audio().playing: the OpenAL sources playing now (emscripten's OpenAL keeps
// them on the JavaScript side).
EMSCRIPTEN_KEEPALIVE int forgeline_playing_sources() {
  return EM_ASM_INT({
    var context = AL.currentCtx;
    var playing = 0;
    if (context)
      for (var id in context.sources)
        if (context.sources[id].state == 0x1012) ++playing;  // AL_PLAYING
    return playing;
  });
}

}  // extern "C"

int main(int argc, char** argv) {
  // The data package holds scenes/, fonts/ and the font atlas bake at /data.
  setenv("FORGELINE_DATA_DIR", "/data", 1);
  app::SessionOptions options;
  if (!ParseArguments(argc, argv, options)) return 2;
  if (!CreateContext()) {
    ShowError("this browser offers no WebGL 2");
    return 1;
  }
  auto* page = new Page();  // lives as long as the page
  std::string error;
  render::RendererOptions rendererOptions = app::GameRendererOptions();
  rendererOptions.dialect = render::GlslDialect::Es300;
  page->renderer = render::SceneRenderer::Create(rendererOptions, error);
  if (!page->renderer) {
    ShowError("the renderer cannot start: " + error);
    return 1;
  }
  try {
    page->session = std::make_unique<app::Session>(options);
  } catch (const engine::SceneError& e) {
    ShowError(std::string("the scene cannot be loaded: ") + e.what());
    return 1;
  } catch (const app::ScriptError& e) {
    ShowError(std::string("the input script makes no sense: ") + e.what());
    return 2;
  } catch (const std::exception& e) {
    ShowError(e.what());
    return 1;
  }
  page->input = std::make_unique<web::PageInput>(page->session->engine().Get<engine::Input>());
  page->input->Install();
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  gPage = page;
  FitCanvas(*page);
  EM_ASM({ Module.started(); });
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}
