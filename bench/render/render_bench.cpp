// Frame cost of the renderer on Mesa's software rasteriser (llvmpipe) at 540 x 960: the whole
// frame (scene walk, GL calls, the GPU work waited for with glFinish) and the CPU-only scene walk,
// for the demo scene, the renderer's showcase fixture and, once it exists, the factory (also with
// blob shadows instead of the sun's shadow map: BM_FrameBlobs).
// Counters: draw calls, mesh instances and quads of the last frame. BM_FactoryUnlockedFrame draws
// the unlocked factory at three sample counts in turn and reports each one's ms and their ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#if FORGELINE_HAVE_GAME
#include "bench/game/factory_run.h"
#endif
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/scene/scene_loader.h"
#include "render/edge_smoothing.h"
#include "render/font_atlas.h"
#include "render/framebuffer.h"
#include "render/gl.h"
#include "render/offscreen_context.h"
#include "render/scene_collector.h"
#include "render/scene_renderer.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Gl {
  std::unique_ptr<render::OffscreenContext> context;
  std::unique_ptr<render::SceneRenderer> renderer;
  std::unique_ptr<render::SceneRenderer> blobRenderer;  // no shadow map: the blob shadows' cost
  std::string error;
};

Gl& SharedGl() {
  static Gl gl = [] {
    Gl g;
    g.context = render::OffscreenContext::Create(g.error);
    if (g.context) {
      render::RendererOptions options;
      options.dataRoot = FORGELINE_SOURCE_DIR;
      g.renderer = render::SceneRenderer::Create(options, g.error);
      options.shadowMapSize = 0;
      if (g.renderer) g.blobRenderer = render::SceneRenderer::Create(options, g.error);
    }
    return g;
  }();
  return gl;
}

// The scene loaded and run for a second, so that its start-up has settled.
std::unique_ptr<engine::Engine> LoadScene(const std::string& relative, benchmark::State& state) {
  const std::string path = std::string(FORGELINE_SOURCE_DIR) + "/" + relative;
  if (!std::filesystem::exists(path)) {
    state.SkipWithError(("no scene " + relative + " yet").c_str());
    return nullptr;
  }
  auto e = std::make_unique<engine::Engine>();
  e->SetSceneLoader(engine::SceneFileLoader(path));
  e->LoadScene();
  e->Get<engine::Input>().SetScreenSize(kWidth, kHeight);
  e->RunFor(1.0);
  return e;
}

void Report(benchmark::State& state, const render::FrameStats& s) {
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["instances"] = s.meshInstances;
  state.counters["quads"] = s.quads;
  state.counters["triangles"] = s.triangles;
  state.counters["shadowTriangles"] = s.shadowTriangles;
  state.counters["objects"] = s.objectsVisited;
}

void Frames(benchmark::State& state, const char* scene, int samples, bool shadowMap) {
  Gl& gl = SharedGl();
  if (!gl.renderer || !gl.blobRenderer) {
    state.SkipWithError(("no offscreen GL: " + gl.error).c_str());
    return;
  }
  auto e = LoadScene(scene, state);
  if (!e) return;
  render::SceneRenderer& renderer = shadowMap ? *gl.renderer : *gl.blobRenderer;
  render::Framebuffer target(kWidth, kHeight, samples);
  for (auto _ : state) {
    state.PauseTiming();
    e->Step();
    state.ResumeTiming();
    target.Bind();
    renderer.Render(*e, kWidth, kHeight);
    glFinish();
  }
  Report(state, renderer.stats());
}

void BM_Frame(benchmark::State& state, const char* scene, int samples) {
  Frames(state, scene, samples, true);
}
// The same frames with blob shadows instead of the sun's shadow map.
void BM_FrameBlobs(benchmark::State& state, const char* scene, int samples) {
  Frames(state, scene, samples, false);
}

void BM_SceneWalk(benchmark::State& state, const char* scene) {
  std::string error;
  auto font = render::FontAtlas::Load(render::kDefaultFontPath, error);
  if (!font) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto e = LoadScene(scene, state);
  if (!e) return;
  render::SceneCollector collector(*font);
  render::DrawList list;
  for (auto _ : state) {
    collector.Collect(*e, {kWidth, kHeight}, {}, list);
    benchmark::DoNotOptimize(list.opaque.data());
  }
  state.counters["instances"] = static_cast<double>(list.opaque.size() + list.transparent.size());
  state.counters["quads"] = static_cast<double>(list.shadows.quadCount() + list.world.quadCount() +
                                                list.overlay.quadCount());
}

#if FORGELINE_HAVE_GAME
// The unlocked factory of the frame benchmark (bench/game/factory_run.h) two minutes into its
// charge loop, drawn without multisampling, at 2x, at 4x and without multisampling through the
// window's screen-space edge pass in turn, one frame each per iteration, so that the ratios
// between the ways of smoothing compare like with like.
void BM_FactoryUnlockedFrame(benchmark::State& state) {
  Gl& gl = SharedGl();
  if (!gl.renderer) {
    state.SkipWithError(("no offscreen GL: " + gl.error).c_str());
    return;
  }
  bench::FactoryRun run(bench::Progress::Unlocked, 600);
  run.engine().Get<engine::Input>().SetScreenSize(kWidth, kHeight);
  run.RunUntil(120);
  constexpr int kSamples[] = {0, 2, 4, 0};
  constexpr size_t kScreenPass = 3;
  std::vector<std::unique_ptr<render::Framebuffer>> targets;
  for (int samples : kSamples)
    targets.push_back(std::make_unique<render::Framebuffer>(kWidth, kHeight, samples));
  render::SmoothedFrame smoothed;
  if (!smoothed.Init(render::GlslDialect::Desktop330, gl.error)) {
    state.SkipWithError(gl.error.c_str());
    return;
  }
  const render::SmoothingChoice screenPass{render::SmoothingMode::ScreenPass, 0};
  double millis[4] = {};
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    for (size_t i = 0; i < targets.size(); ++i) {
      state.PauseTiming();
      run.Step();
      state.ResumeTiming();
      const auto t0 = Clock::now();
      targets[i]->Bind();
      if (i == kScreenPass) smoothed.Begin(screenPass, kWidth, kHeight);
      gl.renderer->Render(run.engine(), kWidth, kHeight, {},
                          i == kScreenPass ? &smoothed : nullptr);
      glFinish();
      millis[i] += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ms_no_msaa"] = millis[0] / n;
  state.counters["ms_msaa2"] = millis[1] / n;
  state.counters["ms_msaa4"] = millis[2] / n;
  state.counters["ms_screen_pass"] = millis[3] / n;
  state.counters["screen_pass_over_none"] = millis[3] / millis[0];
  state.counters["msaa2_over_none"] = millis[1] / millis[0];
  state.counters["msaa4_over_none"] = millis[2] / millis[0];
  state.counters["collect_ms"] = gl.renderer->stats().collectMs;
  Report(state, gl.renderer->stats());
}
BENCHMARK(BM_FactoryUnlockedFrame)->Unit(benchmark::kMillisecond)->Iterations(60);
#endif

BENCHMARK_CAPTURE(BM_Frame, demo, "scenes/demo.json", 0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, demo_msaa4, "scenes/demo.json", 4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, showcase, "tests/render/fixtures/showcase.json", 0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, showcase_msaa4, "tests/render/fixtures/showcase.json", 4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, factory, "scenes/factory.json", 0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, factory_msaa4, "scenes/factory.json", 4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameBlobs, factory, "scenes/factory.json", 0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SceneWalk, showcase, "tests/render/fixtures/showcase.json")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneWalk, factory, "scenes/factory.json")->Unit(benchmark::kMicrosecond);

// The renderer's start (fonts, meshes, shaders, shadow maps): reading the build's baked font atlas
// back, against baking it (no sources) in the same run. Last: a renderer that goes takes the
// text measure with it, which the frames above rely on.
void BM_RendererStart(benchmark::State& state, bool baked) {
  Gl& gl = SharedGl();
  if (!gl.context) {
    state.SkipWithError(("no offscreen GL: " + gl.error).c_str());
    return;
  }
  render::RendererOptions options;
  options.dataRoot = FORGELINE_SOURCE_DIR;
  if (!baked) options.fontSources = {};
  for (auto _ : state) {
    auto renderer = render::SceneRenderer::Create(options, gl.error);
    if (!renderer) {
      state.SkipWithError(gl.error.c_str());
      return;
    }
    glFinish();
  }
}
BENCHMARK_CAPTURE(BM_RendererStart, baked_atlas, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RendererStart, baking, false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
