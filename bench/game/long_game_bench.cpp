// A long game: the unlocked factory driven by the charge loop over the show row (factory_run.h)
// for ten hours of simulated time, measured over one minute at 30 minutes and one at 10 hours:
// the frame's median wall time, the process's resident memory and the state dump's size. What a
// long game adds (sold dummies, items the rules keep on piles) must not make the frame, the memory
// or the dump grow with the hours played.
//   build/release/bench/game_bench --benchmark_filter=LongGame   (about 2 minutes)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/game/factory_run.h"
#include "engine/scene/state_dump.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kEarlySeconds = 30 * 60;
constexpr double kLateSeconds = 10 * 60 * 60;
constexpr double kWindowSeconds = 60;

// VmRSS of this process in kB (0 where /proc is missing).
double ResidentKilobytes() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atof(line + 6);
  std::fclose(f);
  return kb;
}

struct Sample {
  double medianMicros = 0;
  double residentKb = 0;
  double dumpBytes = 0;
  double objects = 0;
};

// Runs up to `end`, timing each frame of its last minute.
Sample RunWindowTo(bench::FactoryRun& run, double end) {
  run.RunUntil(end - kWindowSeconds);
  std::vector<double> micros;
  micros.reserve(static_cast<size_t>(kWindowSeconds * 60) + 1);
  while (run.engine().time().frameTime < end - 1e-9) {
    const auto t0 = Clock::now();
    run.Step();
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  std::nth_element(micros.begin(), micros.begin() + static_cast<long>(micros.size() / 2),
                   micros.end());
  Sample s;
  s.medianMicros = micros[micros.size() / 2];
  s.residentKb = ResidentKilobytes();
  s.dumpBytes = static_cast<double>(engine::DumpState(run.engine()).dump().size());
  s.objects = static_cast<double>(run.engine().objectCount());
  return s;
}

void BM_FactoryLongGame(benchmark::State& state) {
  for (auto _ : state) {
    bench::FactoryRun run(bench::Progress::Unlocked, kLateSeconds + 10);
    const Sample early = RunWindowTo(run, kEarlySeconds);
    const Sample late = RunWindowTo(run, kLateSeconds);
    state.counters["us_per_frame_30min"] = early.medianMicros;
    state.counters["us_per_frame_10h"] = late.medianMicros;
    state.counters["frame_ratio"] = late.medianMicros / early.medianMicros;
    state.counters["rss_mb_30min"] = early.residentKb / 1024;
    state.counters["rss_mb_10h"] = late.residentKb / 1024;
    state.counters["rss_ratio"] = late.residentKb / early.residentKb;
    state.counters["dump_kb_30min"] = early.dumpBytes / 1024;
    state.counters["dump_kb_10h"] = late.dumpBytes / 1024;
    state.counters["dump_ratio"] = late.dumpBytes / early.dumpBytes;
    state.counters["objects_30min"] = early.objects;
    state.counters["objects_10h"] = late.objects;
  }
}
BENCHMARK(BM_FactoryLongGame)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
