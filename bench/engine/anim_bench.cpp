// Frame cost of animators (transitions checked and events fired every loop) and of particle
// systems at full emission.
#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/media/particle_system.h"

namespace {

// Receives the animation events: the controller below names `Tick` as text, so the operation has
// to be registered under that name.
class Beat : public engine::Component {
 public:
  int beats = 0;
  void Tick() { ++beats; }
  FL_COMPONENT(Beat, engine::Component, FL_FIELDS(beats), FL_OPS(Tick))
};
FL_REGISTER_COMPONENT(Beat)

// Two looping 0.1 s states that swap on a bool; each fires an event at its start.
std::shared_ptr<engine::AnimatorController> BeatController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->parameters = {{"fast", engine::AnimatorParameterType::Bool}};
  for (const char* name : {"Slow", "Fast"}) {
    engine::AnimatorState s;
    s.name = name;
    s.length = 0.1f;
    s.loop = true;
    s.events = {{0, "Tick"}};
    c->states.push_back(s);
  }
  // The two conditions are opposites, so the state follows `fast` in both directions and one of
  // the transitions is always waiting to be checked.
  engine::AnimatorTransition up, down;
  up.from = "Slow";
  up.to = "Fast";
  up.conditions = {{"fast", engine::AnimatorConditionMode::If, 0}};
  down.from = "Fast";
  down.to = "Slow";
  down.conditions = {{"fast", engine::AnimatorConditionMode::IfNot, 0}};
  c->transitions = {up, down};
  c->OnLoaded();
  return c;
}

void BM_AnimatorsWithEvents(benchmark::State& state) {
  engine::Engine e;
  auto controller = BeatController();
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::Animator*> animators;
  for (int i = 0; i < n; ++i) {
    engine::GameObject& o = e.CreateObject("a");
    o.AddComponent<Beat>();
    auto& a = o.AddComponent<engine::Animator>();
    // All the animators share one controller; only their own playback differs.
    a.controller = engine::AssetRef<engine::AnimatorController>(controller);
    animators.push_back(&a);
  }
  // Runs the first frame outside the timed loop, so that start-up work and its allocations are not
  // measured.
  e.Step();
  long before = AllocationCount();
  uint64_t frame = 0;
  for (auto _ : state) {
    // The value changes every 30 frames: frame 30 sets false, 60 sets true, 90 sets false again.
    if (++frame % 30 == 0)
      for (auto* a : animators) a->SetBool("fast", frame % 60 == 0);
    e.Step();
  }
  // The inverted rate is time divided by animators times frames: 1000 animators over 100 frames in
  // 0.02 s come to 200 ns each.
  state.counters["ns_per_animator"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AnimatorsWithEvents)->Arg(1000);

void BM_ParticleSystems(benchmark::State& state) {
  engine::Engine e;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    engine::GameObject& o = e.CreateObject("fx");
    // Kept inactive while the fields are set, so the system first becomes active with its full
    // settings.
    o.SetActive(false);
    auto& p = o.AddComponent<engine::ParticleSystem>();
    p.rateOverTime = 200;
    p.startLifetime = 2;
    p.gravityModifier = 1;
    o.SetActive(true);
  }
  // 200 particles a second living 2 s level off at 400. That takes 2 s, after which deaths balance
  // births, so 2.5 s is past the build-up.
  e.RunFor(2.5);  // steady state: about 400 particles each
  for (auto _ : state) e.Step();
  state.counters["ns_per_system"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleSystems)->Arg(20);

}  // namespace
