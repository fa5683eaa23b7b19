// The storage of destroyed objects and components serves the next ones: nothing of a dead object
// may show through in what is made in its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {

class Marker : public Component {
 public:
  std::string label = "a label too long to sit inside the string itself";
  std::vector<int> steps{1, 2, 3};
  Ref<GameObject> part;
  int updates = 0;  // not reflected: never copied
  int bumps = 0;
  void Update() override { ++updates; }
  void Bump() { ++bumps; }
  FL_COMPONENT(Marker, Component, FL_FIELDS(label, steps, part), FL_OPS(Bump))
};
FL_REGISTER_COMPONENT(Marker)

class Extra : public Component {
 public:
  int value = 0;
  FL_COMPONENT(Extra, Component, FL_FIELDS(value), FL_OPS())
};
FL_REGISTER_COMPONENT(Extra)

// A list field of an element type no other test keeps.
class Turns : public Component {
 public:
  std::vector<Quat> turns;
  FL_COMPONENT(Turns, Component, FL_FIELDS(turns), FL_OPS())
};
FL_REGISTER_COMPONENT(Turns)

// Replaces its copy of `source` every frame, destroying the last one first.
class Respawner : public Component {
 public:
  Ref<GameObject> source;
  Ref<GameObject> current;
  void Update() override {
    if (GameObject* c = current.get()) engine().Destroy(*c);
    current = &engine().Instantiate(*source);
  }
  FL_COMPONENT(Respawner, Component, FL_FIELDS(source, current), FL_OPS())
};
FL_REGISTER_COMPONENT(Respawner)

// A template "Mark" (tag "fx") with a Marker whose part is its child "Dot".
GameObject& MakeSource(Engine& e) {
  GameObject& mark = e.CreateTemplate("Mark");
  mark.tag = "fx";
  GameObject& dot = e.CreateObject("Dot", &mark.transform());
  dot.transform().SetLocalPosition({0, 2, 0});
  mark.AddComponent<Marker>().part = &dot;
  return mark;
}

// Leaves nothing of `copy` as it came: names, fields, state, components, children, timers.
void Spoil(Engine& e, GameObject& copy) {
  copy.name = "a renamed copy with a name longer than fifteen";
  copy.tag = "spoilt";
  auto& m = *copy.GetComponent<Marker>();
  m.label = "another label, long enough to need the heap as well";
  m.steps.assign(40, 9);
  m.part = nullptr;
  m.bumps = 5;
  m.SetEnabled(false);
  m.InvokeRepeating("Bump", 0.5f, 0.5f);
  copy.AddComponent<Extra>().value = 4;
  e.CreateObject("Stray", &copy.transform());
  copy.transform().SetLocalScale({3, 3, 3});
}

void ExpectFreshCopy(GameObject& copy) {
  EXPECT_EQ(copy.name, "Mark");
  EXPECT_EQ(copy.tag, "fx");
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_EQ(copy.transform().localScale(), Vec3(1, 1, 1));
  ASSERT_EQ(copy.components().size(), 2u);
  EXPECT_EQ(copy.GetComponent<Extra>(), nullptr);
  ASSERT_EQ(copy.transform().childCount(), 1);
  GameObject& dot = copy.transform().GetChild(0)->gameObject();
  EXPECT_EQ(dot.name, "Dot");
  EXPECT_EQ(dot.transform().childCount(), 0);
  EXPECT_EQ(dot.transform().localPosition(), Vec3(0, 2, 0));
  const Marker& m = *copy.GetComponent<Marker>();
  EXPECT_EQ(m.label, "a label too long to sit inside the string itself");
  EXPECT_EQ(m.steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(m.part.get(), &dot);
  EXPECT_TRUE(m.enabled());
  EXPECT_EQ(m.bumps, 0);
  EXPECT_FALSE(m.IsInvoking("Bump"));
}

}  // namespace

TEST(ObjectReuse, ACopyMadeAfterADestroyedOneStartsFromTheSource) {
  Engine e;
  GameObject& source = MakeSource(e);
  const size_t objectsBefore = e.objectCount();
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    GameObject& copy = e.Instantiate(source);
    ExpectFreshCopy(copy);
    Ref<GameObject> deadObject = &copy;
    Ref<Marker> deadMarker = copy.GetComponent<Marker>();
    Ref<Transform> deadChild = copy.transform().GetChild(0);
    Spoil(e, copy);
    e.RunFor(1.0);  // the spoilt copy's timer runs
    EXPECT_GT(deadMarker->bumps, 5);
    e.Destroy(copy);
    e.Step();
    // Handles of the dead copy never reach what is made in its room.
    GameObject& next = e.Instantiate(source);
    EXPECT_EQ(deadObject.get(), nullptr);
    EXPECT_EQ(deadMarker.get(), nullptr);
    EXPECT_EQ(deadChild.get(), nullptr);
    e.RunFor(1.0);  // the dead copy's timer is not taken over
    EXPECT_EQ(next.GetComponent<Marker>()->bumps, 0);
    EXPECT_GT(next.GetComponent<Marker>()->updates, 0);
    e.Destroy(next);
    e.Step();
  }
  EXPECT_EQ(e.objectCount(), objectsBefore);
}

TEST(ObjectReuse, DestroyAndInstantiateInOneFrameLeaveOneFreshCopy) {
  Engine e;
  GameObject& source = MakeSource(e);
  GameObject& spawner = e.CreateObject("Spawner");
  auto& r = spawner.AddComponent<Respawner>();
  r.source = &source;
  for (int frame = 0; frame < 30; ++frame) {
    e.Step();
    GameObject* current = r.current.get();
    ASSERT_NE(current, nullptr);
    ExpectFreshCopy(*current);
    EXPECT_EQ(e.FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(e.FindObject("/Mark"), current);
    EXPECT_EQ(e.roots().size(), 2u);  // the spawner and its one copy; templates are not roots
    if (frame % 3 == 0) Spoil(e, *current);
  }
}

TEST(ObjectReuse, AComponentAddedAfterADestroyedOneIsNew) {
  Engine e;
  GameObject& o = e.CreateObject("o");
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    auto& m = o.AddComponent<Marker>();
    EXPECT_EQ(m.label, "a label too long to sit inside the string itself");
    EXPECT_EQ(m.steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m.bumps, 0);
    EXPECT_TRUE(m.enabled());
    EXPECT_TRUE(m.awoken());
    EXPECT_FALSE(m.started());
    e.Step();
    EXPECT_TRUE(m.started());
    EXPECT_EQ(m.updates, 1);
    m.bumps = 3;
    m.label.assign(100, 'x');
    m.SetEnabled(false);
    e.Destroy(m);
    e.Step();
    EXPECT_EQ(o.components().size(), 1u);
  }
}

TEST(ObjectReuse, KeptStorageStaysWithinItsBudget) {
  Engine e;
  std::vector<GameObject*> many;
  for (int i = 0; i < 20000; ++i) {
    GameObject& o = e.CreateObject("o");
    o.AddComponent<Marker>();
    many.push_back(&o);
  }
  for (GameObject* o : many) e.Destroy(*o);
  e.Step();
  EXPECT_LE(detail::PooledBlockBytes(), detail::kBlockPoolBudget);
  EXPECT_EQ(e.objectCount(), 0u);
}

TEST(ObjectReuse, ACopysListTakesTheRoomADestroyedListLeftAndHoldsOnlyTheSourcesItems) {
  Engine e;
  GameObject& source = e.CreateTemplate("Spin");
  source.AddComponent<Turns>().turns = {IdentityQuat()};
  // The room is left by a destroyed object and by a component destroyed on its own.
  for (const bool wholeObject : {true, false}) {
    SCOPED_TRACE(wholeObject ? "object destroyed" : "component destroyed");
    GameObject& first = e.Instantiate(source);
    Turns& grown = *first.GetComponent<Turns>();
    grown.turns.assign(50, Quat(0, 1, 0, 0));
    if (wholeObject)
      e.Destroy(first);
    else
      e.Destroy(grown);
    e.Step();
    const std::vector<Quat>& turns = e.Instantiate(source).GetComponent<Turns>()->turns;
    EXPECT_EQ(turns, std::vector<Quat>{IdentityQuat()});
    if (detail::kReuseFreedStorage) {
      EXPECT_GE(turns.capacity(), 50u);
    }
  }
}
