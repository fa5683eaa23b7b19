// Frame cost of the engine core: trivial updates over many components (and the heap
// allocations a steady frame makes), a copy made and destroyed every frame, pickups with
// colliders coming and going, and the cost of loading a large scene file.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "alloc_counter.h"
#include "bench/support/malloc_counter.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/scene_loader.h"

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
  e.Step();
  long before = AllocationCount();
  for (auto _ : state) e.Step();
  long allocations = AllocationCount() - before;
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameTrivialUpdates)->Arg(10000);

// A copy of a three-object template made and the last one destroyed every frame, as tap marks
// and pickups come and go: allocs_per_copy is what a copy costs the heap once the first copies'
// storage is there to reuse.
void BM_InstantiateAndDestroy(benchmark::State& state) {
  engine::Engine e;
  engine::GameObject& mark = e.CreateTemplate("Mark");
  mark.AddComponent<Counter>();
  for (const char* name : {"Ring", "Dot"})
    e.CreateObject(name, &mark.transform()).AddComponent<Counter>();
  engine::GameObject* last = nullptr;
  auto cycle = [&] {
    if (last) e.Destroy(*last);
    last = &e.Instantiate(mark);
    e.Step();
  };
  for (int i = 0; i < 10; ++i) cycle();
  long before = AllocationCount();
  for (auto _ : state) cycle();
  state.counters["allocs_per_copy"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InstantiateAndDestroy);

// A component with a list field, which every copy copies (empty by default: lists come from
// the scene, like a renderer's materials).
class Steps : public engine::Component {
 public:
  std::vector<int> steps;
  FL_COMPONENT(Steps, engine::Component, FL_FIELDS(steps), FL_OPS())
};
FL_REGISTER_COMPONENT(Steps)

// Pickups coming and going as on the show platforms: every frame a copy with a trigger box, a
// list field and a child is made, the oldest of three is destroyed, and each one alive pulses
// its scale (its box changes shape, so its Bullet object is made again); beside it a smaller
// copy of another template, a tap mark, comes and goes. allocs_per_frame once the first copies'
// storage is there to reuse: objects, components, lists, collider entries and Bullet's objects.
void BM_PickupChurn(benchmark::State& state) {
  engine::Engine e;
  engine::GameObject& pickup = e.CreateTemplate("Pickup");
  pickup.AddComponent<engine::BoxCollider>().SetTrigger(true);
  pickup.AddComponent<Steps>().steps = {1, 2, 3, 4};
  e.CreateObject("Model", &pickup.transform()).AddComponent<Counter>();
  engine::GameObject& mark = e.CreateTemplate("Mark");
  mark.AddComponent<Counter>();
  std::array<engine::GameObject*, 3> pickups{};  // a ring: the oldest is replaced
  engine::GameObject* lastMark = nullptr;
  int frame = 0;
  auto cycle = [&] {
    engine::GameObject*& oldest = pickups[static_cast<size_t>(frame) % pickups.size()];
    if (oldest) e.Destroy(*oldest);
    oldest = &e.Instantiate(pickup);
    for (size_t i = 0; i < pickups.size(); ++i)
      if (pickups[i])
        pickups[i]->transform().SetLocalScale(
            engine::Vec3(1.0f + 0.1f * static_cast<float>((frame + i) % 4)));
    if (lastMark) e.Destroy(*lastMark);
    lastMark = &e.Instantiate(mark);
    ++frame;
    e.Step();
  };
  for (int i = 0; i < 30; ++i) cycle();
  // Counted at malloc and calloc: Bullet's own allocator does not go through operator new.
  const uint64_t before = MallocCount();
  for (auto _ : state) cycle();
  state.counters["allocs_per_frame"] =
      static_cast<double>(MallocCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PickupChurn);

std::string WriteLargeScene(int objects) {
  auto path = std::filesystem::temp_directory_path() /
              ("forgeline_bench_scene_" + std::to_string(objects) + ".json");
  std::ofstream out(path);
  out << "{\"objects\":[";
  // Groups of ten: a parent with nine children, each with a component and a reference.
  for (int g = 0; g < objects / 10; ++g) {
    out << (g ? "," : "") << "{\"name\":\"G" << g << "\",\"position\":[" << g
        << ",0,0],\"children\":[";
    for (int c = 0; c < 9; ++c)
      out << (c ? "," : "") << "{\"name\":\"C" << c
          << "\",\"components\":[{\"type\":\"Counter\",\"ticks\":" << c << "}]}";
    out << "]}";
  }
  out << "]}";
  return path.string();
}

void BM_LoadScene(benchmark::State& state) {
  std::string path = WriteLargeScene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    engine::Engine e;
    e.SetSceneLoader(engine::SceneFileLoader(path));
    e.LoadScene();
    benchmark::DoNotOptimize(e.objectCount());
  }
  state.SetLabel(std::to_string(state.range(0)) + " objects");
}
BENCHMARK(BM_LoadScene)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
