// Timed sequences: run at once to the first wait, resume in the sequence stage, end with their
// owner's deactivation or destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {
// Runs a coroutine through four kinds of wait and checks in which frame it goes on after each. The
// coroutine adds a label and the current frame count to a log, so the log shows both how far it
// got and when. The tests advance a local engine by hand and compare the log, which also shows
// that a sequence stopped along with its owner adds nothing more.
class Stepper : public Component {
 public:
  std::vector<std::string> log;
  bool gate = false;
  Sequence Steps() {
    log.push_back("begin@" + std::to_string(engine().time().frameCount));
    co_await WaitSeconds(0.5f);
    log.push_back("half@" + std::to_string(engine().time().frameCount));
    co_await NextFrame();
    log.push_back("next@" + std::to_string(engine().time().frameCount));
    co_await WaitUntil([this] { return gate; });
    log.push_back("gate@" + std::to_string(engine().time().frameCount));
    co_await WaitFixedStep();
    log.push_back("step@" + std::to_string(engine().time().frameCount));
  }
  FL_COMPONENT(Stepper, Component, FL_FIELDS(), FL_OPS())
};
FL_REGISTER_COMPONENT(Stepper)
}  // namespace

TEST(Sequences, RunToTheFirstWaitAtOnceThenStepByStep) {
  Engine e;
  Stepper& s = e.CreateObject("s").AddComponent<Stepper>();
  s.StartSequence(s.Steps());
  EXPECT_EQ(s.log, (std::vector<std::string>{"begin@0"}));
  e.RunFor(0.5);  // frame 30 is at exactly 0.5 s
  EXPECT_EQ(s.log.back(), "half@30");
  e.Step();
  EXPECT_EQ(s.log.back(), "next@31");
  // 0.2 s is 12 frames, which takes the count from 31 to 43. The gate is still false, so the log
  // must not grow, and the next step is frame 44.
  e.RunFor(0.2);
  EXPECT_EQ(s.log.back(), "next@31");
  s.gate = true;
  e.Step();
  EXPECT_EQ(s.log.back(), "gate@44");
  e.Step();  // 0.02 s after 44/60 s is not reached at 45/60 s? 1/60 < 0.02: two frames
  e.Step();
  EXPECT_EQ(s.log.back(), "step@46");
}

TEST(Sequences, EndWhenTheOwnerIsDeactivatedOrDestroyed) {
  Engine e;
  Stepper& a = e.CreateObject("a").AddComponent<Stepper>();
  Stepper& b = e.CreateObject("b").AddComponent<Stepper>();
  a.StartSequence(a.Steps());
  b.StartSequence(b.Steps());
  a.gameObject().SetActive(false);
  e.Destroy(b.gameObject());
  e.RunFor(1.0);
  // Activating the object again must not revive the old sequence. The reference b is not touched
  // after Destroy.
  a.gameObject().SetActive(true);
  e.RunFor(1.0);
  EXPECT_EQ(a.log, (std::vector<std::string>{"begin@0"}));
}

TEST(Sequences, ASequenceMayDeactivateItsOwnObject) {
  Engine e;
  Stepper& s = e.CreateObject("s").AddComponent<Stepper>();
  // The owner comes in as a parameter because a coroutine keeps its parameters in its own frame. A
  // capture would live in the temporary lambda, which is gone before the first resume.
  s.StartSequence([](Stepper& owner) -> Sequence {
    co_await NextFrame();
    owner.gameObject().SetActive(false);
    co_await NextFrame();
    owner.log.push_back("resumed");
  }(s));
  e.RunFor(0.5);
  EXPECT_TRUE(s.log.empty());
}
