// Crowd cost: 30 agents walking between random points around obstacles at 1x, up to 10x the
// count (the argument), µs per frame of the navigation stage (placing, crowd update, writes).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/nav/navigation.h"
#include "tests/engine/nav/nav_scenarios.h"

namespace {

using namespace engine;

Vec3 RandomPoint(Random& r) {
  return {r.Range(-28.0f, 28.0f), 0, r.Range(-28.0f, 28.0f)};
}

void BM_CrowdUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Engine e;
  scenarios::AddFloor(e, {60, 60});
  for (int i = 0; i < 6; ++i)
    scenarios::AddObstacle(
        e, "Machine", {-20.0f + 8.0f * static_cast<float>(i), (i % 2) ? 8.0f : -8.0f}, {3, 2, 10});
  Random random(7);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    NavMeshAgent& a = scenarios::AddAgent(e, "Helper", RandomPoint(random));
    a.stoppingDistance = 0.3f;
    a.SetDestination(RandomPoint(random));
    agents.push_back(&a);
  }
  Navigation& nav = e.Get<Navigation>();
  nav.Bake();
  constexpr float kFrame = 1.0f / 60.0f;
  for (int i = 0; i < 60; ++i) nav.AfterUpdate(kFrame);
  for (auto _ : state) {
    nav.AfterUpdate(kFrame);
    for (NavMeshAgent* a : agents)
      if (a->remainingDistance <= a->stoppingDistance) a->SetDestination(RandomPoint(random));
  }
  state.counters["agents"] = count;
}
BENCHMARK(BM_CrowdUpdate)->Arg(30)->Arg(60)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
