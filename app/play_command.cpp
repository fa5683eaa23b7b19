// `forgeline play`: one loop of named stages per frame (events, simulate, draw, overlay,
// present), the engine on the wall clock, input fed through the engine's Input service.
#include "app/play_command.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <thread>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/signal_commit.h"
#include "engine/scene/state_dump.h"

#if FORGELINE_WINDOWED
#include "render/debug_overlay.h"
#include "render/edge_smoothing.h"
#include "render/frame_timing.h"
#include "render/framebuffer.h"
#include "render/letterbox.h"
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

// The game's screen drawn into a target of the box's size, then copied into the window with
// black bars around it.
class LetterboxedWindow {
 public:
  void Bind(const render::Letterbox& box) {
    if (!picture_ || picture_->width() != box.width || picture_->height() != box.height)
      picture_ = std::make_unique<render::Framebuffer>(box.width, box.height);
    picture_->Bind();
  }
  void Present(const render::Letterbox& box) { render::PresentLetterboxed(*picture_, box, 0); }

 private:
  std::unique_ptr<render::Framebuffer> picture_;
};

bool WriteDump(const engine::Engine& e, const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  out << engine::DumpState(e).dump(2) << "\n";
  out.close();
  if (out) return true;
  std::cerr << "error: could not write the dump to " << path << "\n";
  return false;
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

  SessionOptions sessionOptions = options.session;
  sessionOptions.scriptFixesScreen = true;
  Session session(sessionOptions);
  engine::Engine& e = session.engine();
  engine::InstallCommitOnSignal(e.prefs());
  PlayInput input(e, options.openWinLose, options.debug);
  input.SetWindow(window->framebufferWidth(), window->framebufferHeight(), session.screenFixed());
  if (recorder) input.Record(recorder.get());
  // Recording or replaying, the engine runs the headless clock's frames: the script's lines
  // name them, and `sim` runs the same ones.
  const bool frameClock = recorder || !options.session.script.empty();
  const auto lastFrame =
      static_cast<uint64_t>(std::llround(options.exitAfter * e.time().targetFrameRate));
  LetterboxedWindow letterbox;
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
    if (frameClock) {
      for (int n = 0; n < kMaxCatchUpFrames && (e.time().frameCount + 1) * frameSeconds <= now &&
                      (lastFrame == 0 || e.time().frameCount < lastFrame);
           ++n)
        session.Step();
      // On the frame clock --exit-after counts the game's seconds, so that the session ends on
      // the frame `sim --seconds` ends on.
      if (lastFrame > 0 && e.time().frameCount >= lastFrame) window->RequestClose();
    } else {
      if (options.exitAfter > 0 && now >= options.exitAfter) window->RequestClose();
      e.StepTo(now);
    }
    const auto t2 = Clock::now();

    window->BindDefaultFramebuffer();
    const render::Letterbox box = input.picture();
    const bool boxed = !box.Fills(window->framebufferWidth(), window->framebufferHeight());
    if (boxed) letterbox.Bind(box);
    smoothed.Begin(smoothing, box.width, box.height);
    renderer->Render(e, box.width, box.height, EffectsOf(e), &smoothed,
                     e.Get<engine::Input>().screenSize());
    if (boxed) letterbox.Present(box);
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
  if (!options.dump.empty() && !WriteDump(e, options.dump)) return 1;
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
