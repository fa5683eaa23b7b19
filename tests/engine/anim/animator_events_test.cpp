// Animation events: when they fire, what they reach, and safety when they change the world.
#include <gtest/gtest.h>

#include "animator_fixture.h"
#include "engine/anim/animation.h"

using namespace engine;
using namespace anim_test;
using PT = AnimatorParameterType;

namespace anim_test {
FL_REGISTER_COMPONENT(EventLog)
}

namespace {

using Calls = std::vector<std::string>;

// Idle --onTrigger--> Enter (event at 0: StackStart) --exitTrigger--> Leave (event at its end).
AnimatorController TriggerController(bool loopLeave = false) {
  AnimatorController c;
  c.parameters = {Param("onTrigger", PT::Trigger), Param("exitTrigger", PT::Trigger)};
  c.states = {State("Idle", 1, true), State("Enter", 0.5f, false, {Event(0, "StackStart")}),
              State("Leave", 0.25f, loopLeave, {Event(0.25f, "StackStop")})};
  c.transitions = {Transition("*", "Enter", {When("onTrigger")}),
                   Transition("*", "Leave", {When("exitTrigger")})};
  return c;
}

}  // namespace

TEST(AnimatorEventsTest, EventAtTimeZeroFiresInTheAdvanceThatEntersTheState) {
  Rig rig(Build(TriggerController()));
  rig.engine.Step();  // frame 1
  rig.animator->SetTrigger("onTrigger");
  rig.engine.Step();  // frame 2: transition and the event
  EXPECT_EQ(rig.log->calls, (Calls{"StackStart@2"}));
  rig.engine.RunFor(1);
  EXPECT_EQ(rig.log->calls, (Calls{"StackStart@2"}));  // once per pass
}

TEST(AnimatorEventsTest, PlayedStateFiresItsStartEventInTheNextAdvance) {
  Rig rig(Build(TriggerController()));
  rig.engine.Step();
  rig.animator->Play("Enter");
  EXPECT_TRUE(rig.log->calls.empty());  // events never run inside Play
  rig.engine.Step();
  rig.animator->Play("Enter");  // carries on: no second pass
  rig.engine.Step();
  rig.animator->Play("Enter", 0, 0);  // restart: a new pass
  rig.engine.Step();
  EXPECT_EQ(rig.log->calls, (Calls{"StackStart@2", "StackStart@4"}));
}

TEST(AnimatorEventsTest, EventAtTheClipEndFiresOncePerPass) {
  struct Case {
    bool loop;
    double seconds;  // of play after entering
    size_t fired;
  } cases[] = {
      {false, 0.2, 0},  // 0.25 s clip not yet at its end
      {false, 2.0, 1},  // held at the end: no repeat
      {true, 0.3, 1},
      {true, 1.0, 4},  // every loop
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << k.loop << " for " << k.seconds);
    Rig rig(Build(TriggerController(k.loop)));
    rig.engine.Step();
    rig.animator->SetTrigger("exitTrigger");
    rig.engine.RunFor(k.seconds);
    EXPECT_EQ(rig.log->calls.size(), k.fired);
  }
}

TEST(AnimatorEventsTest, EventsOfOneAdvanceFireInTimeOrder) {
  AnimatorController c;
  c.states = {State("S", 0.01f, true,
                    {Event(0.01f, "StackStop"), Event(0.005f, "Leaving"), Event(0, "StackStart")})};
  Rig rig(Build(c));
  rig.engine.Step();  // 1/60 s over a 0.01 s loop: 0, 0.005, end, (next loop) 0, 0.005
  EXPECT_EQ(rig.log->calls,
            (Calls{"StackStart@1", "Leaving@1", "StackStop@1", "StackStart@1", "Leaving@1"}));
}

TEST(AnimatorEventsTest, EventArgumentsReachTheOperation) {
  AnimatorController c;
  AnimationEvent e = Event(0, "Count");
  e.intParameter = 7;
  c.states = {State("S", 1, false, {e})};
  Rig rig(Build(c));
  rig.engine.Step();
  EXPECT_EQ(rig.log->calls, (Calls{"Count7"}));
}

TEST(AnimatorEventsTest, UnknownEventOperationIsAValidateError) {
  AnimatorController c;
  c.states = {State("S", 1, false, {Event(0.5f, "StackStrat")})};
  Rig rig(Build(c));
  std::string error = rig.animator->Validate();
  EXPECT_NE(error.find("StackStrat"), std::string::npos) << error;
  EXPECT_NE(error.find("'S'"), std::string::npos) << error;

  c.states = {State("S", 1, false, {Event(0.5f, "StackStart")})};
  Rig good(Build(c));
  EXPECT_EQ(good.animator->Validate(), "");

  Rig none(nullptr);
  EXPECT_EQ(none.animator->Validate(), "controller is not set");
}

namespace {
// Event receivers that tear things down mid-advance.
struct Wrecker : Component {
  enum class Mode {
    Deactivate,
    Destroy,
    DestroyImmediate,
    ReplayOwnAnimator
  } mode = Mode::Deactivate;
  int hits = 0;
  void Wreck() {
    ++hits;
    switch (mode) {
      case Mode::Deactivate:
        gameObject().SetActive(false);
        break;
      case Mode::Destroy:
        engine().Destroy(gameObject());
        break;
      case Mode::DestroyImmediate:
        engine().DestroyImmediate(gameObject());
        break;
      case Mode::ReplayOwnAnimator:
        GetComponent<Animator>()->Play("S", 0, 0);
        break;
    }
  }
  FL_COMPONENT(Wrecker, Component, FL_FIELDS(), FL_OPS(Wreck))
};
FL_REGISTER_COMPONENT(Wrecker)
int gWreckHits = 0;
struct HitCounter : Component {
  void Wreck() { ++gWreckHits; }
  FL_COMPONENT(HitCounter, Component, FL_FIELDS(), FL_OPS(Wreck))
};
FL_REGISTER_COMPONENT(HitCounter)
}  // namespace

TEST(AnimatorEventsTest, EventThatTearsDownItsObjectStopsTheRestSafely) {
  using M = Wrecker::Mode;
  const M modes[] = {M::Deactivate, M::Destroy, M::DestroyImmediate, M::ReplayOwnAnimator};
  AnimatorController c;
  // Two events in one advance: the second must not run once the first has torn things down.
  c.states = {State("S", 1, false, {Event(0, "Wreck"), Event(0, "Wreck")})};
  auto controller = Build(c);
  for (M mode : modes) {
    SCOPED_TRACE(static_cast<int>(mode));
    gWreckHits = 0;
    Engine e;
    GameObject& a = e.CreateObject("a");
    a.SetActive(false);
    Wrecker& w = a.AddComponent<Wrecker>();
    w.mode = mode;
    a.AddComponent<Animator>().controller = AssetRef<AnimatorController>(controller);
    Ref<Wrecker> ref(w);
    a.SetActive(true);
    GameObject& b = e.CreateObject("b");
    b.AddComponent<HitCounter>();
    b.AddComponent<Animator>().controller = AssetRef<AnimatorController>(controller);
    e.Step();
    if (Wrecker* alive = ref.get()) {
      EXPECT_EQ(alive->hits, 1);
    }
    EXPECT_EQ(gWreckHits, 2);  // the later animator still advances, both its events fire
    e.Step();
  }
}

namespace {
// Services created for the first time from inside another service's hook.
struct LateService : Service {
  using Service::Service;
  int advanced = 0;
  void AdvanceAnimation(float) override { ++advanced; }
};
struct ServiceMaker : Component {
  void Make() {
    for (int i = 0; i < 8; ++i) engine().Get<LateService>();  // one instance however often asked
  }
  FL_COMPONENT(ServiceMaker, Component, FL_FIELDS(), FL_OPS(Make))
};
FL_REGISTER_COMPONENT(ServiceMaker)
}  // namespace

TEST(AnimatorEventsTest, EventMayCreateTheFirstInstanceOfAService) {
  AnimatorController c;
  c.states = {State("S", 1, false, {Event(0, "Make")})};
  Engine e;
  GameObject& o = e.CreateObject("o");
  o.AddComponent<ServiceMaker>();
  o.AddComponent<Animator>().controller = AssetRef<AnimatorController>(Build(c));
  e.Step();
  // Created during stage 7, it joins that very stage's remaining hooks.
  EXPECT_EQ(e.Get<LateService>().advanced, 1);
}
