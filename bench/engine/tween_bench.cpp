// Tween service cost: one frame's advance over 100,000 running tweens (mixed kinds, single kinds,
// plain floats against tweeny), and starting tweens once the pool is warm, with the heap
// allocations of each reported per frame / per start.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween_service.h"

#if FORGELINE_HAVE_TWEENY
#include <tweeny/tweeny.h>

#include <cstdint>  // tweeny's headers use uint16_t without including it
#endif

// Heap allocations are counted at malloc, which every operator new of this binary reaches
// (core_bench.cpp replaces operator new itself; a second replacement would clash). glibc lets
// the executable interpose malloc and still reach its own allocator.
namespace {
std::atomic<uint64_t> gMallocs{0};
}  // namespace

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size) noexcept {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}

namespace {

using namespace engine;

constexpr int kTweens = 100000;
constexpr float kFrameTime = 1.0f / 60.0f;

uint64_t Allocations() {
  return gMallocs.load(std::memory_order_relaxed);
}

enum class Mix { All, MoveLocal, Jump };

// One object per tween, so that transforms are spread over memory as in a scene.
struct Scene {
  Engine engine;
  TweenService& tweens = engine.Get<TweenService>();
  std::vector<Transform*> targets;
  std::vector<float> gauges = std::vector<float>(kTweens, 0.0f);

  explicit Scene(int objects) {
    tweens.Reserve(kTweens);
    for (int i = 0; i < objects; ++i) targets.push_back(&engine.CreateObject("o").transform());
  }

  void StartMixed(int i, Mix mix) {
    Transform& t = *targets[static_cast<size_t>(i)];
    const float f = static_cast<float>(i % 97);
    const float seconds = 1.0f + static_cast<float>(i % 7) * 0.25f;
    const int kind = mix == Mix::All ? i % 9 : (mix == Mix::MoveLocal ? 0 : 3);
    Tween tw;
    switch (kind) {
      case 0:
        tw = tweens.MoveLocal(t, {f, 1, 2}, seconds);
        break;
      case 1:
        tw = tweens.Move(t, {1, f, 2}, seconds);
        break;
      case 2:
        tw = tweens.MoveLocalY(t, f, seconds);
        break;
      case 3:
        tw = tweens.JumpLocal(t, {f, 0, 3}, 1.5f, 2, seconds);
        break;
      case 4: {
        const Vec3 points[] = {{f, 0, 0}, {f, 0, 5}, {0, 2, 5}};
        tw = tweens.Path(t, points, seconds);
        break;
      }
      case 5:
        tw = tweens.Scale(t, 1.5f, seconds);
        break;
      case 6:
        tw = tweens.RotateLocal(t, Vec3(0, f, 30), seconds);
        break;
      case 7:
        tw = tweens.RotateBy(t, Vec3(0, 0, 360), seconds);
        break;
      default: {
        float* g = &gauges[static_cast<size_t>(i)];
        tw = tweens.To(
            t, [g] { return *g; }, [g](float v) { *g = v; }, f, seconds);
      }
    }
    tw.SetLoops(kInfiniteLoops, LoopType::Yoyo);
  }
};

void ReportPerFrame(benchmark::State& state, uint64_t allocations) {
  const double frames = static_cast<double>(state.iterations());
  state.counters["ns_per_tween"] = benchmark::Counter(
      frames * kTweens, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

void AdvanceTweens(benchmark::State& state, Mix mix) {
  Scene scene(kTweens);
  for (int i = 0; i < kTweens; ++i) scene.StartMixed(i, mix);
  scene.tweens.AdvanceTweens(kFrameTime);  // takes every start value
  const uint64_t before = Allocations();
  for (auto _ : state) scene.tweens.AdvanceTweens(kFrameTime);
  ReportPerFrame(state, Allocations() - before);
  benchmark::DoNotOptimize(scene.targets.front()->localPosition());
}

void BM_AdvanceMixedTweens(benchmark::State& state) {
  AdvanceTweens(state, Mix::All);
}
void BM_AdvanceMoveLocalTweens(benchmark::State& state) {
  AdvanceTweens(state, Mix::MoveLocal);
}
void BM_AdvanceJumpTweens(benchmark::State& state) {
  AdvanceTweens(state, Mix::Jump);
}
BENCHMARK(BM_AdvanceMixedTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdvanceMoveLocalTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdvanceJumpTweens)->Unit(benchmark::kMicrosecond);

// Plain float values, the same workload as tweeny's below: InOutQuad from 0 to i, 16 ms a frame,
// over a duration long enough that nothing ends. One target object holds all the values; they
// are set through getter/setter lambdas, or (field) written directly.
struct FloatTweens {
  Engine engine;
  TweenService& tweens = engine.Get<TweenService>();
  GameObject& owner = engine.CreateObject("values");
  std::vector<float> values = std::vector<float>(kTweens, 0.0f);

  explicit FloatTweens(bool field) {
    tweens.Reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
      float* v = &values[static_cast<size_t>(i)];
      const float end = static_cast<float>(i);
      Tween t = field ? tweens.To(owner, *v, end, 1000.0f)
                      : tweens.To(
                            owner, [v] { return *v; }, [v](float x) { *v = x; }, end, 1000.0f);
      t.SetEase(Ease::InOutQuad);
    }
    tweens.AdvanceTweens(0.016f);
  }
  void Step() { tweens.AdvanceTweens(0.016f); }
};

void AdvanceFloats(benchmark::State& state, bool field) {
  FloatTweens ours(field);
  const uint64_t before = Allocations();
  for (auto _ : state) ours.Step();
  ReportPerFrame(state, Allocations() - before);
  benchmark::DoNotOptimize(ours.values.back());
}
void BM_AdvanceFloatTweens(benchmark::State& state) {
  AdvanceFloats(state, false);
}
void BM_AdvanceFloatFieldTweens(benchmark::State& state) {
  AdvanceFloats(state, true);
}
BENCHMARK(BM_AdvanceFloatTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdvanceFloatFieldTweens)->Unit(benchmark::kMicrosecond);

#if FORGELINE_HAVE_TWEENY
struct TweenyTweens {
  std::vector<tweeny::tween<float>> tweens;
  std::vector<float> values = std::vector<float>(kTweens, 0.0f);

  TweenyTweens() {
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
      tweens.push_back(tweeny::from(0.0f)
                           .to(static_cast<float>(i))
                           .during(1000000)
                           .via(tweeny::easing::quadraticInOut));
  }
  void Step() {
    // step(int) is milliseconds; step(float) would be a fraction of the duration.
    for (size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(int32_t{16});
  }
};

void BM_TweenyFloatTweens(benchmark::State& state) {
  TweenyTweens theirs;
  const uint64_t before = Allocations();
  for (auto _ : state) theirs.Step();
  ReportPerFrame(state, Allocations() - before);
  benchmark::DoNotOptimize(theirs.values.back());
}
BENCHMARK(BM_TweenyFloatTweens)->Unit(benchmark::kMicrosecond);

// All three in one loop, alternating, so that the ratios compare like with like (same machine
// state at the same moment).
void BM_FloatTweensVersusTweeny(benchmark::State& state) {
  FloatTweens setters(false), fields(true);
  TweenyTweens theirs;
  using Clock = std::chrono::steady_clock;
  double setterSeconds = 0, fieldSeconds = 0, theirSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    setters.Step();
    auto t1 = Clock::now();
    fields.Step();
    auto t2 = Clock::now();
    theirs.Step();
    auto t3 = Clock::now();
    setterSeconds += std::chrono::duration<double>(t1 - t0).count();
    fieldSeconds += std::chrono::duration<double>(t2 - t1).count();
    theirSeconds += std::chrono::duration<double>(t3 - t2).count();
  }
  const double steps = static_cast<double>(state.iterations()) * kTweens;
  state.counters["setter_ns"] = setterSeconds * 1e9 / steps;
  state.counters["field_ns"] = fieldSeconds * 1e9 / steps;
  state.counters["tweeny_ns"] = theirSeconds * 1e9 / steps;
  state.counters["setter_over_tweeny"] = setterSeconds / theirSeconds;
  state.counters["field_over_tweeny"] = fieldSeconds / theirSeconds;
  benchmark::DoNotOptimize(setters.values.back());
  benchmark::DoNotOptimize(fields.values.back());
  benchmark::DoNotOptimize(theirs.values.back());
}
BENCHMARK(BM_FloatTweensVersusTweeny)->Unit(benchmark::kMillisecond);
#endif

// Starting tweens on a warm pool: each iteration starts 1,000 moves with a small completion,
// then one advance completes them all and the sweep returns their records.
void BM_StartTweensWarm(benchmark::State& state) {
  constexpr int kStarts = 1000;
  Scene scene(kStarts);
  int completed = 0;
  auto startAll = [&] {
    for (int i = 0; i < kStarts; ++i)
      scene.tweens.MoveLocal(*scene.targets[static_cast<size_t>(i)], {1, 2, 3}, 0)
          .SetEase(Ease::OutBack)
          .OnComplete([&completed, i] { completed += i & 1; });
    scene.tweens.AdvanceTweens(kFrameTime);
  };
  startAll();  // warm-up: the pool and the active list reach their size
  const uint64_t before = Allocations();
  for (auto _ : state) startAll();
  state.counters["ns_per_start"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kStarts,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_start"] = static_cast<double>(Allocations() - before) /
                                       (static_cast<double>(state.iterations()) * kStarts);
  benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_StartTweensWarm)->Unit(benchmark::kMicrosecond);

// The same with a std::function completion (small capture: no allocation inside it either).
void BM_StartTweensWarmStdFunction(benchmark::State& state) {
  constexpr int kStarts = 1000;
  Scene scene(kStarts);
  int completed = 0;
  auto startAll = [&] {
    for (int i = 0; i < kStarts; ++i) {
      std::function<void()> done = [&completed] { ++completed; };
      scene.tweens.MoveLocal(*scene.targets[static_cast<size_t>(i)], {1, 2, 3}, 0)
          .OnComplete(std::move(done));
    }
    scene.tweens.AdvanceTweens(kFrameTime);
  };
  startAll();
  const uint64_t before = Allocations();
  for (auto _ : state) startAll();
  state.counters["allocs_per_start"] = static_cast<double>(Allocations() - before) /
                                       (static_cast<double>(state.iterations()) * kStarts);
  benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_StartTweensWarmStdFunction)->Unit(benchmark::kMicrosecond);

}  // namespace
