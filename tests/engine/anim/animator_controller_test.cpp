// AnimatorController load-time checks: every bad controller is refused with the reason.
#include <gtest/gtest.h>

#include <functional>

#include "animator_fixture.h"

using namespace engine;
using namespace anim_test;
using PT = AnimatorParameterType;
using CM = AnimatorConditionMode;

namespace {
// Baseline that every refusal case spoils in one place. The cases reach into it by index, so the
// order matters: transition 0 tests the trigger "go", transition 1 tests the bool "on", and state
// 1 is the one with an event.
AnimatorController Valid() {
  AnimatorController c;
  c.parameters = {Param("go", PT::Trigger), Param("on", PT::Bool), Param("speed", PT::Float),
                  Param("n", PT::Int)};
  // B lasts 0.5 s and its event sits at exactly 0.5, so an event on the clip's last instant must
  // be accepted; the case that moves it to 0.6 must not.
  c.states = {State("A", 1, true), State("B", 0.5f, false, {Event(0.5f, "StackStop")})};
  c.transitions = {Transition("A", "B", {When("go")}),
                   Transition("*", "A", {When("on", CM::IfNot)})};
  return c;
}
}  // namespace

TEST(AnimatorControllerTest, RefusesBadDataWithTheReason) {
  // Each row breaks one thing in a valid controller and names a piece of the error expected back.
  struct Case {
    const char* what;
    std::function<void(AnimatorController&)> spoil;
    const char* message;  // a fragment of the error
  } cases[] = {
      {"no states", [](auto& c) { c.states.clear(); }, "at least one state"},
      {"twin states", [](auto& c) { c.states[1].name = "A"; }, "state 'A' is declared twice"},
      {"twin parameters", [](auto& c) { c.parameters[1].name = "go"; },
       "parameter 'go' is declared twice"},
      {"zero length", [](auto& c) { c.states[0].length = 0; }, "state 'A': length"},
      {"negative speed", [](auto& c) { c.states[0].speed = -1; }, "speed"},
      {"event past the end", [](auto& c) { c.states[1].events[0].time = 0.6f; },
       "outside the clip"},
      {"event without op", [](auto& c) { c.states[1].events[0].function.clear(); },
       "names no operation"},
      {"unknown source", [](auto& c) { c.transitions[0].from = "Z"; }, "no state named 'Z'"},
      {"unknown target", [](auto& c) { c.transitions[0].to = "Z"; }, "no state named 'Z'"},
      {"unknown parameter", [](auto& c) { c.transitions[0].conditions[0].parameter = "gone"; },
       "no parameter named 'gone'"},
      {"bool compared as number",
       [](auto& c) { c.transitions[1].conditions[0].mode = CM::Greater; },
       "does not apply to parameter 'on'"},
      {"trigger with IfNot", [](auto& c) { c.transitions[0].conditions[0].mode = CM::IfNot; },
       "does not apply"},
      {"float equality",
       [](auto& c) { c.transitions[0].conditions = {When("speed", CM::Equals, 1)}; },
       "does not apply"},
      {"neither condition nor exit time", [](auto& c) { c.transitions[0].conditions.clear(); },
       "needs a condition"},
      {"negative duration", [](auto& c) { c.transitions[0].duration = -1; }, "duration"},
      {"unknown default", [](auto& c) { c.defaultState = "Z"; }, "defaultState 'Z'"},
  };
  // Without this check a broken baseline could make the rows below pass for the wrong reason.
  EXPECT_EQ(Valid().OnLoaded(), "");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A fresh copy per row keeps one row's damage out of the next.
    AnimatorController c = Valid();
    k.spoil(c);
    std::string error = c.OnLoaded();
    EXPECT_NE(error.find(k.message), std::string::npos) << error;
    // A refusal must also leave the controller not ready, not just return a text.
    EXPECT_FALSE(c.ready());
  }
}

TEST(AnimatorControllerTest, AnimatorOnARefusedControllerStaysInert) {
  AnimatorController c = Valid();
  c.states[0].length = -1;
  // Made by hand because Build() expects an empty error and would fail the test here.
  auto refused = std::make_shared<AnimatorController>(c);
  ASSERT_NE(refused->OnLoaded(), "");
  Rig rig(refused);
  // Neither call may move the animator or crash, although "go" and "B" both exist in the refused
  // data.
  rig.animator->SetTrigger("go");
  rig.animator->Play("B");
  rig.engine.Step();
  EXPECT_EQ(rig.animator->GetCurrentStateName(), "");
  EXPECT_NE(rig.animator->Validate(), "");
}
