// The preference store's cost per frame on a real SQLite file: a frame that changes three keys
// (one transaction), and a frame without changes (which must not call SQLite at all); with the
// saved world's records beside them, a frame whose world changed in one record and a frame that
// hands every record again unchanged (compared, not written).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/sqlite_pref_backend.h"

namespace {

using engine::PrefStore;
using engine::SqlitePrefBackend;

// A store in a scratch folder that is removed with it.
struct ScratchStore {
  ScratchStore() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "forgeline-prefs-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) folder = pattern;
    auto b = std::make_unique<SqlitePrefBackend>((folder / "progress.sqlite").string());
    backend = b.get();
    store = std::make_unique<PrefStore>(std::move(b));
  }
  ~ScratchStore() {
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::filesystem::path folder;
  SqlitePrefBackend* backend = nullptr;
  std::unique_ptr<PrefStore> store;
};

void ReportSqliteCalls(benchmark::State& state, const ScratchStore& s, int64_t stepsBefore) {
  state.counters["sqlite_steps_per_frame"] = benchmark::Counter(
      double(s.backend->stats().statementSteps - stepsBefore), benchmark::Counter::kAvgIterations);
}

void BM_PrefsFrameChangingThreeKeys(benchmark::State& state) {
  engine::Log::SetEcho(false);
  ScratchStore s;
  int frame = 0;
  int64_t steps = s.backend->stats().statementSteps;
  for (auto _ : state) {
    ++frame;
    s.store->SetInt("TotalMoney", frame);
    s.store->SetInt("Zone.1.stock", -frame);
    s.store->SetFloat("PlayTime", float(frame) * 0.016f);
    if (!s.store->Commit()) state.SkipWithError("commit failed");
  }
  state.counters["commits_per_s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  ReportSqliteCalls(state, s, steps);
}
BENCHMARK(BM_PrefsFrameChangingThreeKeys)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PrefsFrameWithoutChanges(benchmark::State& state) {
  engine::Log::SetEcho(false);
  ScratchStore s;
  s.store->SetInt("TotalMoney", 1);
  s.store->Commit();
  int64_t steps = s.backend->stats().statementSteps;
  for (auto _ : state) {
    s.store->SetInt("TotalMoney", 1);  // the same value: no change
    benchmark::DoNotOptimize(s.store->Commit());
  }
  ReportSqliteCalls(state, s, steps);
}
BENCHMARK(BM_PrefsFrameWithoutChanges)->Unit(benchmark::kMicrosecond);

// The saved world as the factory writes it after a long session: five records, the stock one
// the largest (a full unlocked factory's piles and baskets), the money one holding 40 pickups.
struct WorldRecords {
  std::string names[5] = {"world.carried", "world.charges", "world.dummies", "world.money",
                          "world.stock"};
  std::string bytes[5] = {std::string(120, 'c'), std::string(80, 'e'), std::string(90, 'd'),
                          std::string(40 * 30, 'm'), std::string(2000, 's')};
  void SetAll(PrefStore& store) const {
    for (int i = 0; i < 5; ++i) store.SetRecord(names[i], bytes[i]);
  }
};

// Arg 0: helpers walk (their record changes, no key does), the usual frame of a running
// factory. Arg 1: the worst frame, a payment's three keys and a pile's change in the largest
// record at once.
void BM_PrefsFrameWithWorldChanging(benchmark::State& state) {
  engine::Log::SetEcho(false);
  ScratchStore s;
  WorldRecords world;
  world.SetAll(*s.store);
  s.store->Commit();
  const bool worst = state.range(0) == 1;
  std::string& changing = world.bytes[worst ? 4 : 0];
  int frame = 0;
  int64_t steps = s.backend->stats().statementSteps;
  for (auto _ : state) {
    ++frame;
    if (worst) {
      s.store->SetInt("TotalMoney", frame);
      s.store->SetInt("Zone.1.stock", -frame);
      s.store->SetFloat("PlayTime", float(frame) * 0.016f);
    }
    changing[size_t(frame) % changing.size()] = char('a' + frame % 26);
    world.SetAll(*s.store);
    if (!s.store->Commit()) state.SkipWithError("commit failed");
  }
  ReportSqliteCalls(state, s, steps);
}
BENCHMARK(BM_PrefsFrameWithWorldChanging)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_PrefsFrameWithWorldUnchanged(benchmark::State& state) {
  engine::Log::SetEcho(false);
  ScratchStore s;
  WorldRecords world;
  world.SetAll(*s.store);
  s.store->Commit();
  int64_t steps = s.backend->stats().statementSteps;
  for (auto _ : state) {
    world.SetAll(*s.store);
    benchmark::DoNotOptimize(s.store->Commit());
  }
  ReportSqliteCalls(state, s, steps);
}
BENCHMARK(BM_PrefsFrameWithWorldUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
