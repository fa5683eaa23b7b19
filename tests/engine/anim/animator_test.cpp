// Animator parameters, transitions, exit times and Play.
#include <gtest/gtest.h>

#include "animator_fixture.h"
#include "engine/anim/animation.h"

using namespace engine;
using namespace anim_test;
using PT = AnimatorParameterType;
using CM = AnimatorConditionMode;

namespace {

// Shared by all Reporter instances, so a test that reads it has to clear it first.
std::vector<std::string> gOrder;
// Appends its object's name when an animation event calls Hit, which the event finds by name
// through FL_OPS.
struct Reporter : Component {
  void Hit() { gOrder.push_back(gameObject().name); }
  FL_COMPONENT(Reporter, Component, FL_FIELDS(), FL_OPS(Hit))
};
FL_REGISTER_COMPONENT(Reporter)

// Idle --onTrigger--> Work --exitTrigger--> Idle; Idle <-> Run on bool "run".
AnimatorController AreaController() {
  // Tests rely on the order here: transition 0 is Idle to Work, which the duration test edits.
  // Work does not loop and has no exit-time transition, so it stays current until exitTrigger
  // arrives.
  AnimatorController c;
  c.parameters = {Param("onTrigger", PT::Trigger), Param("exitTrigger", PT::Trigger),
                  Param("run", PT::Bool)};
  c.states = {State("Idle", 1, true), State("Work", 0.5f), State("Run", 1, true)};
  c.transitions = {Transition("Idle", "Work", {When("onTrigger")}),
                   Transition("Work", "Idle", {When("exitTrigger")}),
                   Transition("Idle", "Run", {When("run")}),
                   Transition("Run", "Idle", {When("run", CM::IfNot)})};
  return c;
}

}  // namespace

TEST(AnimatorTest, StartsInTheDefaultState) {
  AnimatorController c = AreaController();
  // Idle is listed first, so ending up in Run shows that defaultState decides. No Step runs:
  // activating the object in Rig is enough to enter the state.
  c.defaultState = "Run";
  Rig rig(Build(c));
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "Run");
  EXPECT_EQ(rig.animator->GetCurrentStateName(1), "");
}

TEST(AnimatorTest, TriggerFiredOnceMovesOneTransitionAndIsConsumed) {
  Rig rig(Build(AreaController()));
  rig.engine.Step();
  rig.animator->SetTrigger("onTrigger");
  EXPECT_TRUE(rig.animator->IsTriggerSet("onTrigger"));
  rig.engine.Step();
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "Work");
  EXPECT_FALSE(rig.animator->IsTriggerSet("onTrigger"));
  rig.animator->SetTrigger("exitTrigger");
  rig.engine.Step();
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "Idle");
  rig.engine.RunFor(1);
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "Idle");  // no trigger left to move it again
}

TEST(AnimatorTest, TriggerWaitsUntilATransitionUsesIt) {
  Rig rig(Build(AreaController()));
  rig.engine.Step();
  // An unused trigger stays set instead of expiring, so it can act much later in a state that does
  // test it.
  rig.animator->SetTrigger("exitTrigger");  // Idle has no transition on it
  rig.engine.RunFor(0.5);
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "Idle");
  EXPECT_TRUE(rig.animator->IsTriggerSet("exitTrigger"));
  rig.animator->SetTrigger("onTrigger");
  // Two Steps leave room for Idle to Work on onTrigger, then Work to Idle on the exitTrigger set
  // half a second earlier.
  rig.engine.Step();
  rig.engine.Step();  // Work consumes the waiting exitTrigger at once
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "Idle");
  EXPECT_FALSE(rig.animator->IsTriggerSet("exitTrigger"));
  rig.animator->SetTrigger("onTrigger");
  // A reset before the next Step withdraws the trigger, so Idle is kept.
  rig.animator->ResetTrigger("onTrigger");
  rig.engine.Step();
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "Idle");
}

TEST(AnimatorTest, BoolHeldTrueKeepsItsState) {
  AnimatorController c = AreaController();
  // An any-state transition on the same bool would re-enter Run each frame if it could.
  c.transitions.push_back(Transition("*", "Run", {When("run")}));
  Rig rig(Build(c));
  rig.engine.Step();
  rig.animator->SetBool("run", true);
  rig.engine.Step();
  ASSERT_EQ(rig.animator->GetCurrentStateName(), "Run");
  float before = rig.animator->GetNormalizedTime();
  // Normalized time goes on counting past 1 in a looping state. Two seconds of a 1 s clip add
  // about 2, which clears the 1.5 margin; re-entering Run each frame would hold it near 0.
  rig.engine.RunFor(2);
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "Run");
  EXPECT_GT(rig.animator->GetNormalizedTime(), before + 1.5f);  // never restarted
  rig.animator->SetBool("run", false);
  rig.engine.Step();
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "Idle");
}

TEST(AnimatorTest, ConditionsOverNumbers) {
  AnimatorController c;
  c.parameters = {Param("speed", PT::Float), Param("level", PT::Int)};
  c.states = {State("A", 1, true), State("B", 1, true)};
  c.transitions = {
      Transition("A", "B", {When("speed", CM::Greater, 0.5f), When("level", CM::Equals, 2)}),
      Transition("B", "A", {When("speed", CM::Less, 0.1f)})};
  // A to B needs both conditions at once. Speed 0.6 with level 2 passes; speed 0.5 fails because
  // Greater is strict; level 1 fails Equals although the speed is high enough.
  struct Case {
    float speed;
    int level;
    const char* want;
  } cases[] = {{0.6f, 2, "B"}, {0.5f, 2, "A"}, {0.6f, 1, "A"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.speed << " " << k.level);
    // A new rig per row starts again in A with unset parameters.
    Rig rig(Build(c));
    rig.engine.Step();
    rig.animator->SetFloat("speed", k.speed);
    rig.animator->SetInteger("level", k.level);
    rig.engine.Step();
    EXPECT_EQ(rig.animator->GetCurrentStateName(), k.want);
  }
}

TEST(AnimatorTest, ExitTimeTransitionWaitsForTheClip) {
  AnimatorController c;
  c.states = {State("Once", 0.5f), State("Idle", 1, true)};
  // Filled in by hand because the Transition helper does not set an exit time. It has no
  // conditions, which the controller accepts only because hasExitTime is on.
  AnimatorTransition back;
  back.from = "Once";
  back.to = "Idle";
  back.hasExitTime = true;
  // Exit time is a fraction of the clip, so 1 means its end, 0.5 s into Once.
  back.exitTime = 1;
  c.transitions = {back};
  Rig rig(Build(c));
  rig.engine.Step();  // frame 1: the animator enters Once and plays 1/60 s
  int frames = 1;
  // The cap of 100 frames ends the loop with a failed check if the transition never happens.
  while (rig.animator->IsInState("Once") && frames < 100) {
    rig.engine.Step();
    ++frames;
  }
  // 0.5 s is 30 frames of play; the transition is checked at the start of the next advance.
  EXPECT_EQ(frames, 31);
}

TEST(AnimatorTest, TransitionWithDurationKeepsTheSourceCurrentUntilItEnds) {
  AnimatorController c = AreaController();
  // 0.1 s is about 6 frames at 1/60 s. The Step after SetTrigger starts the transition, and the
  // RunFor below carries it past its end.
  c.transitions[0].duration = 0.1f;
  Rig rig(Build(c));
  rig.engine.Step();
  rig.animator->SetTrigger("onTrigger");
  rig.engine.Step();
  EXPECT_TRUE(rig.animator->IsInTransition());
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "Idle");
  rig.engine.RunFor(0.1);
  EXPECT_FALSE(rig.animator->IsInTransition());
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "Work");
}

TEST(AnimatorTest, PlayRestartsTheCurrentStateOnlyWhenAskedTo) {
  Rig rig(Build(AreaController()));
  rig.engine.RunFor(0.5);
  const float t = rig.animator->GetNormalizedTime();
  // Makes sure the clip is well under way, or the restart to 0 below would prove nothing.
  ASSERT_GT(t, 0.4f);
  rig.animator->Play("Idle");  // already current: carries on
  EXPECT_FLOAT_EQ(rig.animator->GetNormalizedTime(), t);
  rig.animator->Play("Idle", 0, 0);  // asked: restarts
  // Play takes effect at once: time and state are read back here without a Step in between.
  EXPECT_FLOAT_EQ(rig.animator->GetNormalizedTime(), 0);
  rig.animator->Play("Run", 0, 0.25f);
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "Run");
  EXPECT_FLOAT_EQ(rig.animator->GetNormalizedTime(), 0.25f);
  rig.animator->Play("Nowhere");  // warned and ignored
  // Idle exists, but the call with index 1 must not touch the state at index 0, so Run stays
  // current.
  rig.animator->Play("Idle", 1);
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "Run");
}

TEST(AnimatorTest, UnknownOrMistypedParametersAreIgnored) {
  Rig rig(Build(AreaController()));
  // If this set the trigger after all, the Step below would move Idle to Work.
  rig.animator->SetBool("onTrigger", true);  // a trigger, not a bool
  rig.animator->SetFloat("missing", 1);
  EXPECT_FALSE(rig.animator->IsTriggerSet("onTrigger"));
  EXPECT_FALSE(rig.animator->GetBool("missing"));
  rig.engine.Step();
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "Idle");
}

TEST(AnimatorTest, InactiveAnimatorsHoldStillAndKeepTheirState) {
  Rig rig(Build(AreaController()));
  rig.engine.RunFor(0.25);
  // Set while active and left pending across the inactive half second; the first Step after
  // reactivation then uses it.
  rig.animator->SetTrigger("onTrigger");
  rig.object->SetActive(false);
  rig.engine.RunFor(0.5);
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "Idle");
  rig.object->SetActive(true);
  rig.engine.Step();
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "Work");
}

TEST(AnimatorTest, AnimatorsAdvanceInCreationOrder) {
  // Each event reports to a shared log; the later-created animator is registered first.
  Engine e;
  gOrder.clear();
  AnimatorController c;
  // An event at time 0 fires in the first Step, so each object reports once.
  c.states = {State("S", 1, false, {Event(0, "Hit")})};
  auto controller = Build(c);
  GameObject& first = e.CreateObject("first");
  // Kept inactive while its components are added, so that second's animator wakes before it. The
  // expected order then can't come from the order of waking.
  first.SetActive(false);
  GameObject& second = e.CreateObject("second");
  for (GameObject* o : {&first, &second}) {
    o->AddComponent(Reporter::StaticType());
    o->AddComponent<Animator>().controller = AssetRef<AnimatorController>(controller);
  }
  first.SetActive(true);  // wakes after second
  e.Step();
  EXPECT_EQ(gOrder, (std::vector<std::string>{"first", "second"}));
}
