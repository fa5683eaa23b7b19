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
#include "bench/support/instruction_count.h"
#include "bench/support/malloc_counter.h"
#include "engine/core/transform.h"
#include "game/persistence/world_saver.h"
#include "game/sales/earning.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kWarmUpSeconds = 120;

// The end of the measured minutes: 10 minutes in, or FORGELINE_BENCH_MEASURED_SECONDS after the
// warm-up (the instruction script's smoke test measures a few seconds).
double EndSeconds() {
  static const double end = [] {
    const char* measured = std::getenv("FORGELINE_BENCH_MEASURED_SECONDS");
    return measured ? kWarmUpSeconds + std::max(0.0, std::atof(measured)) : 600.0;
  }();
  return end;
}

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
    bench::ResumeInstructionCount();
    run.Step();
    bench::PauseInstructionCount();
    const auto t1 = Clock::now();
    const uint64_t made = MallocCount() - before;
    micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    allocations += made;
    framesWithAllocations += made > 0;
    framesPastPeak += run.engine().objectCount() > peak;
  }
  double Median() const {
    if (micros.empty()) return 0;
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

size_t MeasuredFrames() {
  return static_cast<size_t>((EndSeconds() - kWarmUpSeconds) * 60);
}

void FactoryFrame(benchmark::State& state, bench::Progress progress) {
  for (auto _ : state) {
    state.PauseTiming();
    bench::FactoryRun run(progress, EndSeconds() + 10);
    run.RunUntil(kWarmUpSeconds);
    FrameLog log(MeasuredFrames());
    const size_t objectsBefore = run.engine().objectCount();
    state.ResumeTiming();
    bench::StartInstructionCounting();
    StartCountingTemporaries();
    while (run.engine().time().frameTime < EndSeconds() - 1e-9) log.Measure(run);
    const int64_t temporaries = StopCountingTemporaries();
    state.PauseTiming();
    bench::DumpInstructionCount(progress == bench::Progress::Fresh ? "fresh" : "unlocked",
                                log.micros.size());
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
    bench::FactoryRun run(bench::Progress::Unlocked, EndSeconds() + 10);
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

// Objects at rest: the unlocked factory, then the same with 2,500 uncollected money pickups on
// show platform 3's pile (dropped as the platform drops them, each on the top of the pile), then
// with 500 wood items (copies of a pooled one) lying on a pile of set 2. The runs take turns
// rather than stepping side by side: the game's shared instances (the economy, the player's
// triggers, the feedback layers) are one per process, so a second live engine would run without
// them.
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
constexpr int kPileItems = 500;

// One run of the unlocked factory on the generators' loop (off the show row, where the player
// would collect the pickups), with `add` putting its objects in after the scene loads; false when
// the scene lacks what `add` needs.
bool RunAtRest(const char* name, bool (*add)(bench::FactoryRun&), FrameLog& log) {
  bench::FactoryRun run(bench::Progress::Unlocked, EndSeconds() + 10, bench::Route::Generators);
  if (add && !add(run)) return false;
  run.RunUntil(kWarmUpSeconds);
  bench::StartInstructionCounting();
  while (run.engine().time().frameTime < EndSeconds() - 1e-9) log.Measure(run);
  bench::DumpInstructionCount(name, log.micros.size());
  return true;
}

void BM_FactoryObjectsAtRest(benchmark::State& state) {
  for (auto _ : state) {
    FrameLog base(MeasuredFrames()), pickups(MeasuredFrames()), pile(MeasuredFrames());
    RunAtRest("at_rest_base", nullptr, base);
    if (!RunAtRest(
            "at_rest_pickups",
            [](bench::FactoryRun& run) { return AddPickups(run, kRestingPickups); }, pickups) ||
        !RunAtRest(
            "at_rest_pile", [](bench::FactoryRun& run) { return AddPileItems(run, kPileItems); },
            pile)) {
      state.SkipWithError("the factory has no show platform 3 pile or no pile of set 2");
      return;
    }
    base.Report(state, "base_");
    state.counters["pickups_us_per_frame"] = pickups.Median();
    state.counters["pile_us_per_frame"] = pile.Median();
    state.counters["pickups_over_base"] = pickups.Median() / base.Median();
    state.counters["pile_over_base"] = pile.Median() / base.Median();
  }
}
BENCHMARK(BM_FactoryObjectsAtRest)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
