// `forgeline play`: one loop of named stages per frame (events, simulate, draw, overlay,
// present), the engine on the wall clock, input fed through the engine's Input service.
#include "app/play_command.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/signal_commit.h"

#if FORGELINE_WINDOWED
#include "render/debug_overlay.h"
#include "render/edge_smoothing.h"
#include "render/frame_timing.h"
#include "render/scene_renderer.h"
#include "render/window.h"
#endif
#include "app/play_input.h"

namespace app {

#if FORGELINE_WINDOWED
namespace {

using Clock = std::chrono::steady_clock;

// Frames a recording session may run in one pass to catch up with the wall clock.
constexpr int kMaxCatchUpFrames = 4;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void FillServiceStats(const engine::Engine& e, render::DebugInfo& info) {
  info.services.clear();
  for (const auto& s : e.services()) s->ReportStats(info.services);
}

}  // namespace

int RunPlay(const PlayOptions& options) {
  // A script file that cannot be written is refused before the window opens.
  std::unique_ptr<InputRecorder> recorder;
  if (!options.record.empty())
    recorder = std::make_unique<InputRecorder>(
        options.record,
        "input of a `forgeline play` session, seed " + std::to_string(options.session.seed));
  std::string error;
  render::WindowOptions windowOptions;
  windowOptions.width = options.size.width;
  windowOptions.height = options.size.height;
  // The scene's own target does the smoothing (chosen once the renderer is known).
  windowOptions.samples = 0;
  auto window = render::Window::Open(windowOptions, error);
  if (!window) {
    std::cerr << "error: play needs a display: " << error
              << "; run `forgeline sim` to play headless\n";
    return 1;
  }
  const render::RendererOptions rendererOptions = GameRendererOptions();
  auto renderer = render::SceneRenderer::Create(rendererOptions, error);
  if (!renderer) {
    std::cerr << "error: play cannot start the renderer: " << error << "\n";
    return 1;
  }
  render::SmoothedFrame smoothed;
  if (!smoothed.Init(rendererOptions.dialect, error)) {
    std::cerr << "error: play cannot start the renderer: " << error << "\n";
    return 1;
  }
  const std::string rendererName = render::RendererName();
  const render::SmoothingChoice smoothing = render::ChooseSmoothing(rendererName, options.samples);
  engine::Log::Info("window: " + render::Describe(smoothing) + " on " + rendererName);
  auto overlay = render::DebugOverlay::Create(*window, error);
  if (!overlay) engine::Log::Warning(error + "; F1 does nothing");

  Session session(options.session);
  engine::Engine& e = session.engine();
  engine::InstallCommitOnSignal(e.prefs());
  e.Get<engine::Input>().SetScreenSize(window->framebufferWidth(), window->framebufferHeight());
  PlayInput input(e, options.openWinLose, options.debug);
  if (recorder) input.Record(recorder.get());
  render::DebugInfo info;
  const double frameSeconds = 1.0 / std::max(e.time().targetFrameRate, 1);
  const double start = window->Seconds();
  double pausedSeconds = 0;  // wall time spent minimised: the game does not see it
  render::FrameTiming timing;
  timing.SetStartOffset(render::SecondsSinceProcessStart() - start);

  while (!window->shouldClose() && !engine::StopRequested()) {
    const double frameStart = window->Seconds();
    const auto t0 = Clock::now();
    window->PollEvents();
    const bool overlayMouse = overlay && input.overlayVisible() && overlay->wantsMouse();
    for (const render::WindowEvent& ev : window->TakeEvents())
      if (!input.Handle(ev, overlayMouse)) window->RequestClose();
    if (input.TakeFullscreenToggle()) window->ToggleFullscreen();
    if (input.hidden() || window->hidden()) {
      // Minimised: nothing drawn, the game paused; wake now and then for the restore.
      const double before = window->Seconds();
      window->WaitEvents(0.25);
      pausedSeconds += window->Seconds() - before;
      timing.Pause();
      continue;
    }
    input.Gamepad(window->Gamepad());
    input.Flush();
    const auto t1 = Clock::now();

    const double now = window->Seconds() - start - pausedSeconds;
    if (options.exitAfter > 0 && now >= options.exitAfter) window->RequestClose();
    if (recorder) {
      // The headless clock's frames: the recorded lines name them, and the replay runs them.
      for (int n = 0; n < kMaxCatchUpFrames && (e.time().frameCount + 1) * frameSeconds <= now; ++n)
        session.Step();
    } else {
      session.PlayScript(now);
      e.StepTo(now);
    }
    const auto t2 = Clock::now();

    window->BindDefaultFramebuffer();
    smoothed.Begin(smoothing, window->framebufferWidth(), window->framebufferHeight());
    renderer->Render(e, window->framebufferWidth(), window->framebufferHeight(), EffectsOf(e),
                     &smoothed);
    const auto t3 = Clock::now();
    if (overlay && input.overlayVisible()) {
      info.simulatedSeconds = e.time().frameTime;
      info.objects = e.objectCount();
      info.render = renderer->stats();
      FillServiceStats(e, info);
      overlay->Draw(info);
    }
    const auto t4 = Clock::now();
    window->SwapBuffers();
    const auto t5 = Clock::now();
    timing.Presented(window->Seconds(), Ms(t0, t5));

    // Shown by the next frame's overlay.
    info.stages = {{"events", Ms(t0, t1)},
                   {"simulate", Ms(t1, t2)},
                   {"collect", renderer->stats().collectMs},
                   {"draw", renderer->stats().drawMs},
                   {"overlay", Ms(t3, t4)},
                   {"present", Ms(t4, t5)}};
    info.frameMs = Ms(t0, t5);
    info.engineStages.clear();
    for (int i = 0; i < engine::Engine::kStageCount; ++i)
      info.engineStages.push_back(
          {engine::Engine::StageName(i), e.lastStageMicros()[static_cast<size_t>(i)] / 1000.0});
    // Cap at the target rate where the swap does not wait for the display (no vsync, Xvfb).
    const double spent = window->Seconds() - frameStart;
    if (spent < frameSeconds)
      std::this_thread::sleep_for(std::chrono::duration<double>(frameSeconds - spent));
  }
  if (options.frameStats) std::cout << "play: " << render::Describe(timing.Summary()) << "\n";
  if (recorder && !recorder->Finish()) return 1;
  return engine::CommitAfterStop();
}

#else

int RunPlay(const PlayOptions&) {
  std::cerr << "error: this build has no window (configured with FORGELINE_WINDOWED=OFF); run "
               "`forgeline sim`\n";
  return 1;
}

#endif

}  // namespace app
