// Tween service cost: one frame's advance over 100,000 running tweens (mixed kinds, single kinds,
// plain floats against tweeny), and starting tweens once the pool is warm, with the heap
// allocations of each reported per frame / per start.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/malloc_counter.h"
#include "engine/core/engine.h"
#include "engine/tween/tween_service.h"

#if FORGELINE_HAVE_TWEENY
#include <tweeny/tweeny.h>

#include <cstdint>  // tweeny's headers use uint16_t without including it
#endif

namespace {

using namespace engine;

constexpr int kTweens = 100000;
constexpr float kFrameTime = 1.0f / 60.0f;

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
  const uint64_t before = MallocCount();
  for (auto _ : state) scene.tweens.AdvanceTweens(kFrameTime);
  ReportPerFrame(state, MallocCount() - before);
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

// Plain float values, the same workload as tweeny's below: from 0 to i, 16 ms a frame, over 60 s
// (tweeny keeps durations as 16-bit milliseconds, so 60,000 ms is about as long as it can hold),
// and no case runs long enough for a tween to end. The owners are `owners` objects taking turns;
// the eases are InOutQuad throughout, or (mixed) a different one for each neighbour.
constexpr float kFloatSeconds = 60.0f;
constexpr int kMaxFrames = 3000;  // 48 s of 16 ms frames: within the 60 s

constexpr Ease kMixedEases[] = {Ease::Linear,  Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,
                                Ease::InCubic, Ease::OutCubic,  Ease::InOutCubic, Ease::InSine,
                                Ease::OutSine, Ease::InOutSine, Ease::InExpo,     Ease::OutExpo,
                                Ease::InCirc,  Ease::OutCirc,   Ease::InBack,     Ease::OutBack};
constexpr int kMixedEaseCount = static_cast<int>(std::size(kMixedEases));

struct FloatTweens {
  Engine engine;
  TweenService& tweens = engine.Get<TweenService>();
  std::vector<GameObject*> owners;
  std::vector<float> values = std::vector<float>(kTweens, 0.0f);

  // field: the owner's own float written directly (one owner only, as a field must be its own).
  FloatTweens(bool field, int ownerCount = 1, bool mixed = false) {
    tweens.Reserve(kTweens);
    for (int o = 0; o < ownerCount; ++o) owners.push_back(&engine.CreateObject("values"));
    for (int i = 0; i < kTweens; ++i) {
      float* v = &values[static_cast<size_t>(i)];
      GameObject& owner = *owners[static_cast<size_t>(i % ownerCount)];
      const float end = static_cast<float>(i);
      Tween t = field
                    ? tweens.To(owner, *v, end, kFloatSeconds)
                    : tweens.To(
                          owner, [v] { return *v; }, [v](float x) { *v = x; }, end, kFloatSeconds);
      t.SetEase(mixed ? kMixedEases[i % kMixedEaseCount] : Ease::InOutQuad);
    }
    tweens.AdvanceTweens(0.016f);
  }
  void Step() { tweens.AdvanceTweens(0.016f); }
  // Outside the timed step: with `destroyEachFrame`, some other object is made and destroyed
  // before every frame, as in a frame where anything is destroyed, so that the step checks the
  // owner of every tween again.
  bool destroyEachFrame = false;
  void BeforeStep() {
    if (destroyEachFrame) engine.DestroyImmediate(engine.CreateObject("passing"));
  }
};

void AdvanceFloats(benchmark::State& state, bool field) {
  FloatTweens ours(field);
  const uint64_t before = MallocCount();
  for (auto _ : state) ours.Step();
  ReportPerFrame(state, MallocCount() - before);
  benchmark::DoNotOptimize(ours.values.back());
}
void BM_AdvanceFloatTweens(benchmark::State& state) {
  AdvanceFloats(state, false);
}
void BM_AdvanceFloatFieldTweens(benchmark::State& state) {
  AdvanceFloats(state, true);
}
BENCHMARK(BM_AdvanceFloatTweens)->Unit(benchmark::kMicrosecond)->Iterations(kMaxFrames / 4);
BENCHMARK(BM_AdvanceFloatFieldTweens)->Unit(benchmark::kMicrosecond)->Iterations(kMaxFrames / 4);

#if FORGELINE_HAVE_TWEENY
// tweeny's easings by the same names as ours.
tweeny::tween<float> TweenyFloat(float end, Ease ease) {
  auto t = tweeny::from(0.0f).to(end).during(static_cast<uint16_t>(kFloatSeconds * 1000));
  switch (ease) {
    case Ease::Linear:
      return t.via(tweeny::easing::linear);
    case Ease::InQuad:
      return t.via(tweeny::easing::quadraticIn);
    case Ease::OutQuad:
      return t.via(tweeny::easing::quadraticOut);
    case Ease::InOutQuad:
      return t.via(tweeny::easing::quadraticInOut);
    case Ease::InCubic:
      return t.via(tweeny::easing::cubicIn);
    case Ease::OutCubic:
      return t.via(tweeny::easing::cubicOut);
    case Ease::InOutCubic:
      return t.via(tweeny::easing::cubicInOut);
    case Ease::InSine:
      return t.via(tweeny::easing::sinusoidalIn);
    case Ease::OutSine:
      return t.via(tweeny::easing::sinusoidalOut);
    case Ease::InOutSine:
      return t.via(tweeny::easing::sinusoidalInOut);
    case Ease::InExpo:
      return t.via(tweeny::easing::exponentialIn);
    case Ease::OutExpo:
      return t.via(tweeny::easing::exponentialOut);
    case Ease::InCirc:
      return t.via(tweeny::easing::circularIn);
    case Ease::OutCirc:
      return t.via(tweeny::easing::circularOut);
    case Ease::InBack:
      return t.via(tweeny::easing::backIn);
    case Ease::OutBack:
      return t.via(tweeny::easing::backOut);
    default:
      std::abort();
  }
}

struct TweenyTweens {
  std::vector<tweeny::tween<float>> tweens;
  std::vector<float> values = std::vector<float>(kTweens, 0.0f);

  explicit TweenyTweens(bool mixed = false) {
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
      tweens.push_back(TweenyFloat(static_cast<float>(i),
                                   mixed ? kMixedEases[i % kMixedEaseCount] : Ease::InOutQuad));
  }
  void Step() {
    // step(int) is milliseconds; step(float) would be a fraction of the duration.
    for (size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(int32_t{16});
  }
  bool anyEnded() const {
    for (const auto& t : tweens)
      if (t.progress() >= 1.0f) return true;
    return false;
  }
};

void BM_TweenyFloatTweens(benchmark::State& state) {
  TweenyTweens theirs;
  const uint64_t before = MallocCount();
  for (auto _ : state) theirs.Step();
  ReportPerFrame(state, MallocCount() - before);
  benchmark::DoNotOptimize(theirs.values.back());
}
BENCHMARK(BM_TweenyFloatTweens)->Unit(benchmark::kMicrosecond)->Iterations(kMaxFrames / 4);

// Ours and tweeny's in one loop, alternating, so that the ratios compare like with like (same
// machine state at the same moment). Each case checks that no tween of either side has ended.
template <class... Ours>
void VersusTweeny(benchmark::State& state, bool mixed, Ours&... ours) {
  TweenyTweens theirs(mixed);
  using Clock = std::chrono::steady_clock;
  double oursSeconds[sizeof...(Ours)] = {};
  double theirSeconds = 0;
  for (auto _ : state) {
    size_t k = 0;
    auto timed = [&](auto& side) {
      side.BeforeStep();
      auto t0 = Clock::now();
      side.Step();
      oursSeconds[k++] += std::chrono::duration<double>(Clock::now() - t0).count();
    };
    (timed(ours), ...);
    auto t0 = Clock::now();
    theirs.Step();
    theirSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  if (theirs.anyEnded() || ((ours.tweens.activeCount() != kTweens) || ...))
    state.SkipWithError("a tween ended: the durations are too short for the frames run");
  const double steps = static_cast<double>(state.iterations()) * kTweens;
  state.counters["tweeny_ns"] = theirSeconds * 1e9 / steps;
  const char* names[] = {"setter", "field"};
  for (size_t k = 0; k < sizeof...(Ours); ++k) {
    state.counters[std::string(names[k]) + "_ns"] = oursSeconds[k] * 1e9 / steps;
    state.counters[std::string(names[k]) + "_over_tweeny"] = oursSeconds[k] / theirSeconds;
  }
  benchmark::DoNotOptimize(theirs.values.back());
}

void BM_FloatTweensVersusTweeny(benchmark::State& state) {
  FloatTweens setters(false), fields(true);
  VersusTweeny(state, false, setters, fields);
}
BENCHMARK(BM_FloatTweensVersusTweeny)->Unit(benchmark::kMillisecond)->Iterations(kMaxFrames / 4);

// Sixteen eases, one after another down the list, on 1,000 owners taking turns; then the same
// with an object destroyed before every frame (every owner is checked again).
void BM_MixedEaseThousandOwnersVersusTweeny(benchmark::State& state) {
  FloatTweens setters(false, 1000, true);
  VersusTweeny(state, true, setters);
}
BENCHMARK(BM_MixedEaseThousandOwnersVersusTweeny)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMaxFrames / 4);
void BM_MixedEaseThousandOwnersDestroyingVersusTweeny(benchmark::State& state) {
  FloatTweens setters(false, 1000, true);
  setters.destroyEachFrame = true;
  VersusTweeny(state, true, setters);
}
BENCHMARK(BM_MixedEaseThousandOwnersDestroyingVersusTweeny)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMaxFrames / 4);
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
  const uint64_t before = MallocCount();
  for (auto _ : state) startAll();
  state.counters["ns_per_start"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kStarts,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_start"] = static_cast<double>(MallocCount() - before) /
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
  const uint64_t before = MallocCount();
  for (auto _ : state) startAll();
  state.counters["allocs_per_start"] = static_cast<double>(MallocCount() - before) /
                                       (static_cast<double>(state.iterations()) * kStarts);
  benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_StartTweensWarmStdFunction)->Unit(benchmark::kMicrosecond);

}  // namespace
