// Frame cost of the whole factory: the level from a fresh store and from an unlocked one (every
// zone bought, three helpers, battery and panel levels 2, every display dummy shown), driven by
// the charge loop (factory_run.h) through the Input service. Each case runs minute 2 to 10 of
// simulated time and reports the median wall time of a frame and the heap allocations per frame.
//   build/release/bench/game_bench --benchmark_filter=Factory
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/game/factory_run.h"
#include "bench/support/malloc_counter.h"
#include "engine/core/transform.h"
#include "game/persistence/world_saver.h"
#include "game/sales/earning.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kWarmUpSeconds = 120;
constexpr double kEndSeconds = 600;

// Wall time and allocations of each measured frame of one run.
struct FrameLog {
  std::vector<double> micros;
  uint64_t allocations = 0;
  int framesWithAllocations = 0;
  int framesPastPeak = 0;

  explicit FrameLog(size_t frames) { micros.reserve(frames); }
  void Measure(bench::FactoryRun& run) {
    const size_t peak = run.peakObjects();
    const uint64_t before = MallocCount();
    const auto t0 = Clock::now();
    run.Step();
    const auto t1 = Clock::now();
    const uint64_t made = MallocCount() - before;
    micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    allocations += made;
    framesWithAllocations += made > 0;
    framesPastPeak += run.engine().objectCount() > peak;
  }
  double Median() const {
    std::vector<double> sorted = micros;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2),
                     sorted.end());
    return sorted[sorted.size() / 2];
  }
  void Report(benchmark::State& state, const char* prefix) const {
    const double frames = static_cast<double>(micros.size());
    const std::string p(prefix);
    state.counters[p + "us_per_frame"] = Median();
    state.counters[p + "allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters[p + "frames_with_allocs"] = framesWithAllocations;
    state.counters[p + "frames_past_peak"] = framesPastPeak;
  }
};

constexpr size_t kMeasuredFrames = static_cast<size_t>((kEndSeconds - kWarmUpSeconds) * 60);

void FactoryFrame(benchmark::State& state, bench::Progress progress) {
  for (auto _ : state) {
    state.PauseTiming();
    bench::FactoryRun run(progress, kEndSeconds + 10);
    run.RunUntil(kWarmUpSeconds);
    FrameLog log(kMeasuredFrames);
    const size_t objectsBefore = run.engine().objectCount();
    state.ResumeTiming();
    StartCountingTemporaries();
    while (run.engine().time().frameTime < kEndSeconds - 1e-9) log.Measure(run);
    const int64_t temporaries = StopCountingTemporaries();
    state.PauseTiming();
    log.Report(state, "");
    // Of those allocations, the ones freed again before the end: what the frames needed for a
    // while. The rest is memory that the scene keeps.
    state.counters["temporary_allocs"] = static_cast<double>(temporaries);
    state.counters["objects"] = static_cast<double>(run.engine().objectCount());
    // The unlocked scene grows (dummies kept once they leave a platform, items piling up faster
    // than the arms take them): each object past the most alive before needs new memory.
    state.counters["objects_added"] =
        static_cast<double>(run.engine().objectCount()) - static_cast<double>(objectsBefore);
    state.ResumeTiming();
  }
}

void BM_FactoryFrameFresh(benchmark::State& state) {
  FactoryFrame(state, bench::Progress::Fresh);
}
void BM_FactoryFrameUnlocked(benchmark::State& state) {
  FactoryFrame(state, bench::Progress::Unlocked);
}
BENCHMARK(BM_FactoryFrameFresh)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_FactoryFrameUnlocked)->Unit(benchmark::kSecond)->Iterations(1);

// The saved world on the unlocked factory: what gathering the five records costs at the end of
// a frame (the store then compares them and writes those that changed; bench/engine prefs cases),
// the median over minute 2 to 4, and the records' size.
void BM_FactoryWorldSave(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    bench::FactoryRun run(bench::Progress::Unlocked, kEndSeconds + 10);
    run.RunUntil(kWarmUpSeconds);
    std::vector<double> micros;
    engine::PrefRecords records;
    state.ResumeTiming();
    while (run.engine().time().frameTime < 2 * kWarmUpSeconds - 1e-9) {
      run.Step();
      const auto t0 = Clock::now();
      game::persistence::WorldSaver::SaveAll(run.engine(), records);
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    state.PauseTiming();
    std::nth_element(micros.begin(), micros.begin() + static_cast<long>(micros.size() / 2),
                     micros.end());
    state.counters["us_per_frame"] = micros[micros.size() / 2];
    size_t bytes = 0;
    for (const auto& [name, data] : records) bytes += data.size();
    state.counters["record_bytes"] = static_cast<double>(bytes);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FactoryWorldSave)->Unit(benchmark::kSecond)->Iterations(1);

// Objects at rest: the unlocked factory beside copies of it with 2,500 uncollected money pickups
// on show platform 3's pile (dropped as the platform drops them, each on the top of the pile), or
// 500 wood items (copies of a pooled one) lying on a pile of set 2,
// run frame for frame in turn so that the ratios compare like with like.
bool AddPickups(bench::FactoryRun& run, int count) {
  engine::Engine& e = run.engine();
  engine::GameObject* single = e.FindObject("/ShowRow/Platform3/DefaultDummy/SingleMoney");
  engine::GameObject* area = e.FindObject("/ShowRow/Platform3/SingleMoneyArea");
  if (!single || !area) return false;
  for (int i = 0; i < count; ++i)
    game::earning::DropSinglePickup(*single, area->transform(), 1, nullptr);
  return true;
}

bool AddPileItems(bench::FactoryRun& run, int count) {
  engine::Engine& e = run.engine();
  engine::GameObject* item = e.FindObject("/CarryPool/WoodItem");  // a pooled carry item
  engine::GameObject* pile = e.FindObject("/Set2/Station4/Unit4/Pile");
  if (!item || !pile) return false;
  for (int i = 0; i < count; ++i)
    e.Instantiate(*item, engine::Vec3(0, 0.1f * static_cast<float>(i), 0), engine::IdentityQuat(),
                  &pile->transform());
  return true;
}

constexpr int kRestingPickups = 2500;  // about what a player standing still leaves in 3 hours

void BM_FactoryObjectsAtRest(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // The loop stays off the show row, where the player would collect the pickups.
    constexpr bench::Route kRoute = bench::Route::Generators;
    bench::FactoryRun base(bench::Progress::Unlocked, kEndSeconds + 10, kRoute);
    bench::FactoryRun pickups(bench::Progress::Unlocked, kEndSeconds + 10, kRoute);
    bench::FactoryRun pile(bench::Progress::Unlocked, kEndSeconds + 10, kRoute);
    if (!AddPickups(pickups, kRestingPickups) || !AddPileItems(pile, 500)) {
      state.SkipWithError("the factory has no show platform 3 pile or no pile of set 2");
      return;
    }
    base.RunUntil(kWarmUpSeconds);
    pickups.RunUntil(kWarmUpSeconds);
    pile.RunUntil(kWarmUpSeconds);
    FrameLog baseLog(kMeasuredFrames), pickupLog(kMeasuredFrames), pileLog(kMeasuredFrames);
    state.ResumeTiming();
    while (base.engine().time().frameTime < kEndSeconds - 1e-9) {
      baseLog.Measure(base);
      pickupLog.Measure(pickups);
      pileLog.Measure(pile);
    }
    state.PauseTiming();
    baseLog.Report(state, "base_");
    state.counters["pickups_us_per_frame"] = pickupLog.Median();
    state.counters["pile_us_per_frame"] = pileLog.Median();
    state.counters["pickups_over_base"] = pickupLog.Median() / baseLog.Median();
    state.counters["pile_over_base"] = pileLog.Median() / baseLog.Median();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FactoryObjectsAtRest)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
