// Trigger events: enter / stay / exit per physics step from exact overlaps, which pairs count,
// colliders leaving and coming back, and handlers that change the world during delivery.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_scenarios.h"

using namespace engine;
using namespace engine::scenarios;

namespace {

// Records trigger callbacks as phase, step number and name of the other object, then compares the
// logs with steps worked out by hand. A TriggerRecorder sits on the trigger, the body or both, and
// RunSteps advances the engine to an exact step count. The cases are tables run in a fresh engine
// each, so step numbers start from 1 every time. EnterBouncer alters the world inside a callback,
// to check what later receivers still get.
struct Received {
  std::string phase;
  uint64_t step;
  std::string other;
  friend bool operator==(const Received&, const Received&) = default;
};

class TriggerRecorder : public Component {
 public:
  std::vector<Received> log;
  void OnTriggerEnter(Collider& o) override { Add("enter", o); }
  void OnTriggerStay(Collider& o) override { Add("stay", o); }
  void OnTriggerExit(Collider& o) override { Add("exit", o); }
  int Count(const std::string& phase) const {
    int n = 0;
    for (const Received& r : log) n += r.phase == phase;
    return n;
  }
  // Keeps the order of the remaining entries, so tests can compare whole sequences of enters and
  // exits without listing the stays.
  std::vector<Received> Without(const std::string& phase) const {
    std::vector<Received> out;
    for (const Received& r : log)
      if (r.phase != phase) out.push_back(r);
    return out;
  }
  FL_COMPONENT(TriggerRecorder, Component, FL_FIELDS(), FL_OPS())

 private:
  void Add(const char* phase, Collider& o) {
    // The counter already includes the running step when events arrive, so events of the very
    // first step are logged as step 1. The name is copied as text, so entries stay readable after
    // the other object is destroyed.
    log.push_back({phase, engine().time().fixedStepCount, o.gameObject().name});
  }
};
FL_REGISTER_COMPONENT(TriggerRecorder)

TriggerRecorder& Record(GameObject& o) {
  return o.AddComponent<TriggerRecorder>();
}

// Steps the headless clock until `steps` fixed steps have run.
void RunSteps(Engine& e, uint64_t steps) {
  // Counts fixed steps instead of frames because some frames run none: 60 frames give 50 steps. A
  // frame is shorter than a step, so the loop doesn't overshoot the target.
  const uint64_t target = e.time().fixedStepCount + steps;
  while (e.time().fixedStepCount < target) e.Step();
}

// Requires one unbroken passage. The ASSERTs on the counts come first because front, back and the
// indexed reads below rely on those entries being there.
void ExpectPassage(const TriggerRecorder& r, uint64_t enter, uint64_t exit,
                   const std::string& other) {
  ASSERT_EQ(r.Count("enter"), 1);
  ASSERT_EQ(r.Count("exit"), 1);
  EXPECT_EQ(r.log.front(), (Received{"enter", enter, other}));
  EXPECT_EQ(r.log.back(), (Received{"exit", exit, other}));
  // A stay on every step in between, none on the enter or exit step.
  ASSERT_EQ(r.Count("stay"), static_cast<int>(exit - enter - 1));
  // Entry 0 is the enter, so step s sits at index s - enter. For 176 to 326 that makes 149 stays
  // at indices 1 to 149 and the exit at 150.
  for (uint64_t s = enter + 1; s < exit; ++s)
    EXPECT_EQ(r.log[s - enter], (Received{"stay", s, other}));
}

// --- a body walking through a trigger -------------------------------------------------------

struct WalkCase {
  const char* name;
  std::function<void(GameObject&)> bodyShape;
  std::function<void(Engine&)> trigger;  // named "T"
  // Both are step numbers counted from 1, and exit is the first step without overlap, not the last
  // one with it.
  uint64_t enter, exit;                  // first step overlapping, first step apart
};

void SphereBody(GameObject& o) {
  o.AddComponent<SphereCollider>().SetRadius(0.5f);
}
void CapsuleBody(GameObject& o) {
  auto& c = o.AddComponent<CapsuleCollider>();
  c.SetRadius(0.5f);
  c.SetHeight(2);
}
void BoxBody(GameObject& o) {
  o.AddComponent<BoxCollider>().SetSize(Vec3(1));
}

void Box2(Engine& e) {
  AddBoxTrigger(e, "T", Vec3(0), Vec3(2));
}
void ScaledBox(Engine& e) {
  AddBoxTrigger(e, "T", Vec3(0), Vec3(1)).transform().SetLocalScale(Vec3(2));
}
void OffsetBox(Engine& e) {
  GameObject& t = AddBoxTrigger(e, "T", Vec3(-0.5f, 0, 0), Vec3(2));
  t.GetComponent<BoxCollider>()->SetCenter(Vec3(0.5f, 0, 0));
}
void Sphere1(Engine& e) {
  GameObject& t = e.CreateObject("T");
  auto& s = t.AddComponent<SphereCollider>();
  s.SetRadius(1);
  s.SetTrigger(true);
}
void CapsuleAlongX(Engine& e) {
  GameObject& t = e.CreateObject("T");
  auto& c = t.AddComponent<CapsuleCollider>();
  c.SetRadius(1);
  c.SetHeight(4);
  c.SetDirection(0);
  c.SetTrigger(true);
}

// The body starts at x = -5.01 and moves +X at 1 m/s: after step n it is at -5.01 + 0.02 n. With
// a reach of 1.5 on either side it overlaps from step 176 (x = -1.49) and is apart at step 326
// (x = 1.51); with a reach of 2.5 from 126 to 376.
const WalkCase kWalkCases[] = {
    {"sphere through box", SphereBody, Box2, 176, 326},
    {"capsule through box", CapsuleBody, Box2, 176, 326},
    {"box through box", BoxBody, Box2, 176, 326},
    {"sphere through scaled box", SphereBody, ScaledBox, 176, 326},
    {"sphere through box with offset centre", SphereBody, OffsetBox, 176, 326},
    {"sphere through sphere", SphereBody, Sphere1, 176, 326},
    {"box through sphere", BoxBody, Sphere1, 176, 326},
    {"capsule through capsule along X", CapsuleBody, CapsuleAlongX, 126, 376},
};

TEST(TriggerEventsTest, BodyWalkingThroughTriggerEntersStaysEveryStepAndExits) {
  for (const WalkCase& c : kWalkCases) {
    SCOPED_TRACE(c.name);
    Engine e;
    c.trigger(e);
    TriggerRecorder& area = Record(*e.FindObject("/T"));
    GameObject& body = e.CreateObject("B");
    body.transform().SetPosition({-5.01f, 0, 0});
    c.bodyShape(body);
    AddBody(body, {1, 0, 0});
    // Both sides record, since each object must get its own callbacks, each naming the other.
    TriggerRecorder& walker = Record(body);

    RunSteps(e, 400);

    ExpectPassage(walker, c.enter, c.exit, "T");
    ExpectPassage(area, c.enter, c.exit, "B");
    // The trigger never slowed it down.
    EXPECT_NEAR(body.transform().position().x, -5.01f + 400 * 0.02f, 1e-3f);
    EXPECT_EQ(body.transform().position().y, 0.0f);
  }
}

TEST(TriggerEventsTest, RestingBodyStaysFiftyTimesPerSecond) {
  Engine e;
  TriggerRecorder& area = Record(AddBoxTrigger(e, "T", Vec3(0), Vec3(2)));
  AddSphereBody(e, "B", Vec3(0), Vec3(0));
  e.RunFor(1.0);  // 60 frames of 1/60 s: 50 fixed steps of 0.02 s
  EXPECT_EQ(e.time().fixedStepCount, 50u);
  // The body overlaps from the start, so step 1 is the enter and the 49 steps left are stays.
  // Another 50 steps bring them to 99.
  EXPECT_EQ(area.Count("enter"), 1);
  EXPECT_EQ(area.Count("stay"), 49);
  e.RunFor(1.0);
  EXPECT_EQ(area.Count("stay"), 99);
  EXPECT_EQ(area.Count("exit"), 0);
}

// --- which pairs count ----------------------------------------------------------------------

struct PairCase {
  const char* name;
  bool moverIsTrigger;
  // Where the mover's Rigidbody sits: nowhere, on the mover itself, or on the object above it.
  enum class Body { None, Self, Parent } body;
  bool targetIsTrigger;
  bool events;
};

// The mover is pushed through the target by code, one step at a time.
const PairCase kPairCases[] = {
    {"static collider through static trigger", false, PairCase::Body::None, true, false},
    {"kinematic body through static trigger", false, PairCase::Body::Self, true, true},
    {"collider under a body through static trigger", false, PairCase::Body::Parent, true, true},
    {"trigger with body through static collider", true, PairCase::Body::Self, false, true},
    {"trigger without body through static collider", true, PairCase::Body::None, false, false},
    {"trigger with body through static trigger", true, PairCase::Body::Parent, true, true},
    {"static trigger through static trigger", true, PairCase::Body::None, true, false},
};

TEST(TriggerEventsTest, PairCountsOnlyWhenOneSideHasRigidbodyOnItselfOrAncestor) {
  for (const PairCase& c : kPairCases) {
    SCOPED_TRACE(c.name);
    Engine e;
    GameObject& target = c.targetIsTrigger ? AddBoxTrigger(e, "T", Vec3(0), Vec3(2))
                                           : AddWall(e, "T", Vec3(0), Vec3(2));
    TriggerRecorder& targetLog = Record(target);
    GameObject& root = e.CreateObject("M");
    GameObject& mover =
        c.body == PairCase::Body::Parent ? e.CreateObject("C", &root.transform()) : root;
    auto& box = mover.AddComponent<BoxCollider>();
    box.SetTrigger(c.moverIsTrigger);
    if (c.body == PairCase::Body::Self) AddBody(mover, Vec3(0), /*kinematic=*/true);
    if (c.body == PairCase::Body::Parent) AddBody(root, Vec3(0), /*kinematic=*/true);
    TriggerRecorder& moverLog = Record(mover);
    for (int i = 0; i <= 100; ++i) {
      root.transform().SetPosition({-5.05f + 0.1f * static_cast<float>(i), 0, 0});
      RunSteps(e, 1);
    }
    const int expected = c.events ? 1 : 0;
    EXPECT_EQ(targetLog.Count("enter"), expected);
    EXPECT_EQ(targetLog.Count("exit"), expected);
    EXPECT_EQ(moverLog.Count("enter"), expected);
    EXPECT_EQ(moverLog.Count("exit"), expected);
    if (c.events) {
      EXPECT_EQ(targetLog.log.front().other, mover.name);
    }
  }
}

TEST(TriggerEventsTest, CollidersOfOneBodyNeverMeetEachOther) {
  Engine e;
  GameObject& player = AddSphereBody(e, "P", Vec3(0), Vec3(0));
  GameObject& sensor = e.CreateObject("S", &player.transform());
  auto& trigger = sensor.AddComponent<BoxCollider>();
  trigger.SetTrigger(true);
  trigger.SetSize(Vec3(3));
  GameObject& carried = e.CreateObject("C", &player.transform());  // a solid item on its back
  carried.AddComponent<BoxCollider>().SetCenter({0.3f, 0, 0});
  TriggerRecorder& log = Record(sensor);
  RunSteps(e, 10);
  EXPECT_TRUE(log.log.empty());
  EXPECT_EQ(player.transform().position(), Vec3(0));  // the carried collider did not push it
}

TEST(TriggerEventsTest, ExitsComeBeforeEntersWithinOneStep) {
  Engine e;
  // The boxes span x -4 to -2 and 2 to 4, so a single jump leaves one and enters the other within
  // the same step.
  AddBoxTrigger(e, "A", Vec3(-3, 0, 0), Vec3(2));
  AddBoxTrigger(e, "B", Vec3(3, 0, 0), Vec3(2));
  GameObject& body = e.CreateObject("K");
  body.transform().SetPosition({-3, 0, 0});
  body.AddComponent<BoxCollider>();
  AddBody(body, Vec3(0), /*kinematic=*/true);
  TriggerRecorder& log = Record(body);
  // One step only: a second one in A would add a stay to the log that is compared as a whole.
  RunSteps(e, 1);
  body.transform().SetPosition({3, 0, 0});  // a teleport by code
  RunSteps(e, 1);
  EXPECT_EQ(log.log,
            (std::vector<Received>{{"enter", 1, "A"}, {"exit", 2, "A"}, {"enter", 2, "B"}}));
}

TEST(TriggerEventsTest, DisabledComponentsStillReceiveEvents) {
  Engine e;
  GameObject& area = AddBoxTrigger(e, "T", Vec3(0), Vec3(2));
  TriggerRecorder& log = Record(area);
  // Disables the receiving component, not the collider, so the overlap itself still exists.
  log.SetEnabled(false);
  AddSphereBody(e, "B", Vec3(0), Vec3(0));
  RunSteps(e, 3);
  EXPECT_EQ(log.Count("enter"), 1);
  EXPECT_EQ(log.Count("stay"), 2);
}

// --- colliders that leave and come back -----------------------------------------------------

enum class Leave { DisableCollider, DeactivateObject };

// Every way of leaving is paired with both sides, because either collider may be the one that
// goes.
struct LeaveCase {
  const char* name;
  Leave how;
  bool bodySide;  // the body leaves, else the trigger
};

const LeaveCase kLeaveCases[] = {
    {"body collider disabled", Leave::DisableCollider, true},
    {"body object deactivated", Leave::DeactivateObject, true},
    {"trigger collider disabled", Leave::DisableCollider, false},
    {"trigger object deactivated", Leave::DeactivateObject, false},
};

// Takes an object out of the physics and back by the same route, so the return undoes precisely
// what the leaving did.
void SetPresent(GameObject& o, Leave how, bool present) {
  if (how == Leave::DisableCollider)
    o.GetComponent<Collider>()->SetEnabled(present);
  else
    o.SetActive(present);
}

TEST(TriggerEventsTest, LeavingColliderGivesNoExitAndEntersAgainWhenBack) {
  for (const LeaveCase& c : kLeaveCases) {
    SCOPED_TRACE(c.name);
    Engine e;
    GameObject& area = AddBoxTrigger(e, "T", Vec3(0), Vec3(2));
    GameObject& body = AddSphereBody(e, "B", Vec3(0), Vec3(0));
    // The stayer is the side that could wrongly be told of an exit. The leaver is logged too,
    // since it gets an enter of its own when it returns.
    GameObject& leaver = c.bodySide ? body : area;
    TriggerRecorder& stayer = Record(c.bodySide ? area : body);
    TriggerRecorder& leaverLog = Record(leaver);
    RunSteps(e, 5);
    SetPresent(leaver, c.how, false);
    RunSteps(e, 5);
    const std::vector<Received> whileAway = stayer.Without("stay");
    EXPECT_EQ(whileAway.size(), 1u);  // only the first enter: no exit
    // Steps 1 to 5 give one enter and four stays; steps 6 to 10, while the other is away, add
    // nothing.
    EXPECT_EQ(stayer.Count("stay"), 4);
    SetPresent(leaver, c.how, true);
    RunSteps(e, 2);
    // Step 11 is the first after the return. It is a new enter and not a further stay, so the old
    // overlap was forgotten, not merely paused.
    EXPECT_EQ(stayer.Without("stay").back(), (Received{"enter", 11, leaver.name}));
    EXPECT_EQ(stayer.Count("exit"), 0);
    EXPECT_EQ(leaverLog.Count("enter"), 2);
    EXPECT_EQ(leaverLog.Count("exit"), 0);
  }
}

// A trigger that has rested for a while, then changes in a way that only shows in its parent,
// its own fields or the objects around it; the next step must see the change.
struct WakeCase {
  const char* name;
  std::function<void(GameObject& parent, GameObject& trigger, Engine& e)> change;
  const char* other;  // what the trigger meets afterwards
};

const WakeCase kWakeCases[] = {
    {"parent moved onto the body",
     [](GameObject& p, GameObject&, Engine&) { p.transform().SetPosition(Vec3(0)); }, "B"},
    {"parent scaled over the body",
     [](GameObject& p, GameObject&, Engine&) { p.transform().SetLocalScale(Vec3(4)); }, "B"},
    {"box grown over the body",
     [](GameObject&, GameObject& t, Engine&) { t.GetComponent<BoxCollider>()->SetSize(Vec3(8)); },
     "B"},
    {"box centre moved onto the body",
     [](GameObject&, GameObject& t, Engine&) {
       t.GetComponent<BoxCollider>()->SetCenter(Vec3(-3, 0, 0));
     },
     "B"},
    {"own transform moved onto the body",
     [](GameObject&, GameObject& t, Engine&) { t.transform().SetPosition(Vec3(0)); }, "B"},
    {"moved under another parent",
     [](GameObject&, GameObject& t, Engine& e) {
       t.transform().SetParent(&e.CreateObject("Q").transform(), false);
     },
     "B"},
    {"parent given a Rigidbody",
     [](GameObject& p, GameObject&, Engine&) { AddBody(p, Vec3(0), /*kinematic=*/true); }, "W"},
};

TEST(TriggerEventsTest, RestingTriggerSeesChangesOfItsParentFieldsAndBody) {
  for (const WakeCase& c : kWakeCases) {
    SCOPED_TRACE(c.name);
    Engine e;
    GameObject& parent = e.CreateObject("P");
    parent.transform().SetPosition({3, 0, 0});
    GameObject& trigger = e.CreateObject("T", &parent.transform());
    auto& box = trigger.AddComponent<BoxCollider>();
    box.SetTrigger(true);
    box.SetSize(Vec3(2));
    AddWall(e, "W", {3, 0, 0}, Vec3(1));  // static: no pair with a static trigger
    GameObject& body = e.CreateObject("B");
    body.AddComponent<BoxCollider>().SetSize(Vec3(1));
    AddBody(body, Vec3(0), /*kinematic=*/true);
    TriggerRecorder& log = Record(trigger);
    RunSteps(e, 5);
    ASSERT_TRUE(log.log.empty());
    c.change(parent, trigger, e);
    RunSteps(e, 2);
    ASSERT_FALSE(log.log.empty());
    EXPECT_EQ(log.log.front(), (Received{"enter", 6, c.other}));
  }
}

// Destroys its target in the FixedUpdate of one step, just before that step's physics, and
// notes the overlaps that the step left, as the frame's Update sees them.
class DestroyAtStep : public Component {
 public:
  Ref<GameObject> target;
  bool colliderOnly = false;
  uint64_t step = 0;
  size_t overlapsAfter = 99;
  void FixedUpdate() override {
    GameObject* t = target.get();
    if (!t || engine().time().fixedStepCount != step) return;
    if (colliderOnly)
      engine().Destroy(*t->GetComponent<BoxCollider>());
    else
      engine().Destroy(*t);
  }
  void Update() override {
    if (engine().time().fixedStepCount == step && overlapsAfter == 99)
      overlapsAfter = engine().Get<PhysicsWorld>().overlapCount();
  }
  FL_COMPONENT(DestroyAtStep, Component, FL_FIELDS(), FL_OPS())
};
FL_REGISTER_COMPONENT(DestroyAtStep)

// A resting trigger is out of the per-step sync; destroyed during a frame, it must still leave
// the world in that frame's next step rather than at the frame's end.
TEST(TriggerEventsTest, RestingTriggerDestroyedLeavesInTheNextStep) {
  for (const bool colliderOnly : {false, true}) {
    SCOPED_TRACE(colliderOnly ? "its collider destroyed" : "its object destroyed");
    Engine e;
    GameObject& trigger = AddBoxTrigger(e, "T", Vec3(0), Vec3(2));
    GameObject& body = AddSphereBody(e, "B", Vec3(0), Vec3(0));
    TriggerRecorder& log = Record(body);
    auto& destroyer = e.CreateObject("D").AddComponent<DestroyAtStep>();
    destroyer.target = &trigger;
    destroyer.colliderOnly = colliderOnly;
    destroyer.step = 20;  // the trigger has rested for many steps by then
    RunSteps(e, 25);
    EXPECT_EQ(destroyer.overlapsAfter, 0u);
    ASSERT_FALSE(log.log.empty());
    EXPECT_EQ(log.log.back(), (Received{"stay", 19, "T"}));
    EXPECT_EQ(log.Count("exit"), 0);
  }
}

TEST(TriggerEventsTest, DestroyedColliderLeavesWithoutExit) {
  Engine e;
  TriggerRecorder& area = Record(AddBoxTrigger(e, "T", Vec3(0), Vec3(2)));
  GameObject& body = AddSphereBody(e, "B", Vec3(0), Vec3(0));
  RunSteps(e, 3);
  e.Destroy(body);
  RunSteps(e, 3);
  EXPECT_EQ(area.Count("enter"), 1);
  EXPECT_EQ(area.Count("exit"), 0);
  // Steps 2 and 3. After the destruction come neither further stays nor an exit.
  EXPECT_EQ(area.Count("stay"), 2);
  // Also checks the world's own list of pairs, as a leftover entry for a dead collider would not
  // show in the logs.
  EXPECT_EQ(e.Get<PhysicsWorld>().overlapCount(), 0u);
}

// --- handlers that change the world during delivery -----------------------------------------

enum class Action { Destroy, DestroyImmediate, Deactivate, DisableCollider };

// On the first enter, does `action` to the object that entered.
class EnterBouncer : public Component {
 public:
  Action action = Action::Destroy;
  bool done = false;
  void OnTriggerEnter(Collider& other) override {
    // Sets the flag and reads its old value in one go, before acting. Without it the second body,
    // which enters in the same step, would be bounced as well.
    if (std::exchange(done, true)) return;
    GameObject& o = other.gameObject();
    switch (action) {
      case Action::Destroy:
        engine().Destroy(o);
        break;
      case Action::DestroyImmediate:
        engine().DestroyImmediate(o);
        break;
      case Action::Deactivate:
        o.SetActive(false);
        break;
      case Action::DisableCollider:
        // Touches only the collider, so the object and its other components stay active, unlike in
        // the cases above.
        other.SetEnabled(false);
        break;
    }
  }
  FL_COMPONENT(EnterBouncer, Component, FL_FIELDS(), FL_OPS())
};
FL_REGISTER_COMPONENT(EnterBouncer)

TEST(TriggerEventsTest, HandlerChangingTheWorldDuringDeliveryIsSafe) {
  const std::pair<const char*, Action> cases[] = {{"Destroy", Action::Destroy},
                                                  {"DestroyImmediate", Action::DestroyImmediate},
                                                  {"SetActive(false)", Action::Deactivate},
                                                  {"collider disabled", Action::DisableCollider}};
  for (const auto& [name, action] : cases) {
    SCOPED_TRACE(name);
    Engine e;
    GameObject& area = AddBoxTrigger(e, "T", Vec3(0), Vec3(2));
    area.AddComponent<EnterBouncer>().action = action;
    TriggerRecorder& after = Record(area);  // runs after the bouncer on the same object
    // Two bodies enter in the same step; the first one is bounced.
    GameObject& first = AddSphereBody(e, "B1", Vec3(0), Vec3(0));
    // Held as a Ref because some actions destroy the object together with its recorder. The Ref
    // can be tested afterwards, where a plain reference would dangle.
    Ref<TriggerRecorder> firstLog = &Record(first);
    // At z = 1.1 the sphere reaches down to 0.6, inside the box that ends at 1. The distance of
    // 1.1 to the first body is more than two radii, so the bodies don't push each other.
    AddSphereBody(e, "B2", Vec3(0, 0, 1.1f), Vec3(0));
    RunSteps(e, 3);
    // The bounced body's enter reached nobody after the bouncer; the other body's did.
    EXPECT_EQ(after.Without("stay"), (std::vector<Received>{{"enter", 1, "B2"}}));
    // Only where the first body still exists can its log be read, and it must be empty: the
    // bounced side got no enter either.
    if (firstLog) {
      EXPECT_TRUE(firstLog->log.empty());
    }
    // Bouncing a body inside its own enter must not produce an exit for a meeting that this
    // recorder never saw begin.
    EXPECT_EQ(after.Count("exit"), 0);
  }
}

}  // namespace
