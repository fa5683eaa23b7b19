// Frame cost of the engine core: trivial updates over many components, scene load cost.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

class Counter : public engine::Component {
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
  FL_COMPONENT(Counter, engine::Component, FL_FIELDS(ticks), FL_OPS())
};
FL_REGISTER_COMPONENT(Counter)

void BM_FrameTrivialUpdates(benchmark::State& state) {
  engine::Engine e;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) e.CreateObject("o").AddComponent<Counter>();
  e.Step();
  for (auto _ : state) e.Step();
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(n) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameTrivialUpdates)->Arg(10000);

}  // namespace
