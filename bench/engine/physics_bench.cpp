// Physics step cost with trigger events: 500 trigger boxes and 50 moving bodies at 1x, up to
// 10x the counts (the argument), µs per fixed step (sync, simulation, exact overlaps, delivery).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_scenarios.h"

namespace {

using namespace engine;

// Counts the events its object receives, so delivery does real work.
class EventTally : public Component {
 public:
  int events = 0;
  void OnTriggerEnter(Collider&) override { ++events; }
  void OnTriggerStay(Collider&) override { ++events; }
  void OnTriggerExit(Collider&) override { ++events; }
  FL_COMPONENT(EventTally, Component, FL_FIELDS(events), FL_OPS())
};
FL_REGISTER_COMPONENT(EventTally)

void BM_PhysicsStepWithTriggers(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const int triggers = 500 * scale, bodies = 50 * scale;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(triggers))));
  constexpr float kSpacing =
      4;  // triggers of 2 m on a 4 m grid: a body is inside one half the time
  Engine e;
  for (int i = 0; i < triggers; ++i) {
    const Vec3 at{static_cast<float>(i % side) * kSpacing, 0,
                  static_cast<float>(i / side) * kSpacing};
    scenarios::AddBoxTrigger(e, "Area", at, Vec3(2)).AddComponent<EventTally>();
  }
  const int rows = (triggers + side - 1) / side;
  std::vector<Rigidbody*> moving;
  for (int i = 0; i < bodies; ++i) {
    const Vec3 at{static_cast<float>((i * 7) % side) * kSpacing + 1.0f, 0,
                  static_cast<float>(i % rows) * kSpacing};
    GameObject& b = scenarios::AddSphereBody(e, "Body", at, {2, 0, 0}, 0.4f);
    b.AddComponent<EventTally>();
    moving.push_back(b.GetComponent<Rigidbody>());
  }
  PhysicsWorld& world = e.Get<PhysicsWorld>();
  for (int i = 0; i < 10; ++i) world.PhysicsStep(0.02f);
  int steps = 0;
  size_t overlaps = 0;
  for (auto _ : state) {
    world.PhysicsStep(0.02f);
    overlaps += world.overlapCount();
    if (++steps % 200 == 0)  // turn round every 8 m
      for (Rigidbody* rb : moving) rb->velocity = -rb->velocity;
  }
  state.counters["triggers"] = triggers;
  state.counters["bodies"] = bodies;
  state.counters["overlaps"] =
      benchmark::Counter(static_cast<double>(overlaps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStepWithTriggers)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
