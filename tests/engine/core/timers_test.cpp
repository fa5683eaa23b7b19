// Timers by operation name: due times, one run per frame, cancel, two starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {
class Ticker : public Component {
 public:
  std::vector<double> ticks;  // frame times of each run
  std::vector<uint64_t> frames;
  void Tick() {
    ticks.push_back(engine().time().frameTime);
    frames.push_back(engine().time().frameCount);
  }
  void Chain() { Invoke("Tick", 0); }  // started inside the timer stage: runs in the same pass
  void Update() override {
    if (startInUpdate) {
      startInUpdate = false;
      Invoke("Tick", 0);
    }
    if (repeatInUpdate) {
      repeatInUpdate = false;
      InvokeRepeating("Tick", 0, 0.2f);
    }
  }
  bool startInUpdate = false;
  bool repeatInUpdate = false;
  FL_COMPONENT(Ticker, Component, FL_FIELDS(), FL_OPS(Tick, Chain))
};
FL_REGISTER_COMPONENT(Ticker)

Ticker& MakeTicker(Engine& e) {
  return e.CreateObject("t").AddComponent<Ticker>();
}
}  // namespace

TEST(Timers, RepeatingRunsAtTheFirstFramesAtOrAfterEachDueTime) {
  Engine e;  // 60 frames a second
  Ticker& t = MakeTicker(e);
  e.Step();
  t.repeatInUpdate =
      true;  // started in frame 2's Update at 2/60 s: ticks at once, then every 0.2 s
  e.RunFor(1.0);
  ASSERT_EQ(t.ticks.size(), 5u);
  for (size_t i = 0; i < 5; ++i)
    EXPECT_NEAR(t.ticks[i], 2.0 / 60 + 0.2 * static_cast<double>(i), 1e-9) << i;
  EXPECT_EQ(t.frames, (std::vector<uint64_t>{2, 14, 26, 38, 50}));
}

// Each next due time is the previous due time plus the period, not the run's frame time plus the
// period: a period that falls between frames does not drift later by the remainders.
TEST(Timers, APeriodBetweenFramesKeepsToItsDueTimes) {
  Engine e;
  Ticker& t = MakeTicker(e);
  const float period = 0.21f;  // 12.6 frames
  const double start = e.time().frameTime;
  t.InvokeRepeating("Tick", 0, period);
  e.RunFor(2.0);
  ASSERT_GE(t.ticks.size(), 9u);
  for (size_t i = 0; i < t.ticks.size(); ++i) {
    const double due = start + static_cast<double>(period) * static_cast<double>(i);
    EXPECT_GE(t.ticks[i], due - 1e-6) << i;
    EXPECT_LE(t.ticks[i], due + 1.0 / 60 + 1e-6) << i << ": the first frame at or after " << due;
  }
}

TEST(Timers, TinyPeriodRunsOncePerFrameWithoutCatchingUp) {
  Engine e;
  Ticker& t = MakeTicker(e);
  t.InvokeRepeating("Tick", 0, 0.0001f);
  e.RunFor(0.5);
  EXPECT_EQ(t.ticks.size(), 30u);
}

TEST(Timers, CancelEndsEveryRunAndTwoStartsGiveTwoTimers) {
  Engine e;
  Ticker& t = MakeTicker(e);
  t.InvokeRepeating("Tick", 0, 0.1f);
  t.InvokeRepeating("Tick", 0, 0.1f);
  e.Step();
  EXPECT_EQ(t.ticks.size(), 2u);  // two timers, both due in this frame
  EXPECT_TRUE(t.IsInvoking("Tick"));
  t.CancelInvoke("Tick");
  e.RunFor(1.0);
  EXPECT_EQ(t.ticks.size(), 2u);
  EXPECT_FALSE(t.IsInvoking("Tick"));
}

TEST(Timers, WhereATimerIsStartedDecidesItsFirstFrame) {
  Engine e;
  Ticker& t = MakeTicker(e);
  e.Step();
  t.startInUpdate = true;  // a delay of 0 from Update runs in the same frame
  e.Step();
  ASSERT_EQ(t.frames.size(), 1u);
  EXPECT_EQ(t.frames[0], 2u);
  t.Invoke("Chain", 0);  // Chain starts Tick from inside the timer stage: same pass
  e.Step();
  EXPECT_EQ(t.frames, (std::vector<uint64_t>{2, 3}));
}

TEST(Timers, KeepRunningWhileInactiveAndEndWithTheComponent) {
  Engine e;
  Ticker& t = MakeTicker(e);
  t.InvokeRepeating("Tick", 0, 0.0001f);
  t.gameObject().SetActive(false);
  e.RunFor(0.1);
  EXPECT_EQ(t.ticks.size(), 6u);
  Ref<Ticker> ref(t);
  e.Destroy(t.gameObject());
  e.RunFor(0.1);
  EXPECT_FALSE(ref);  // and nothing ran on a freed component (ASan would say)
}

namespace {
class StageLog : public Component {
 public:
  std::vector<std::string> log;
  void Update() override { log.push_back("update"); }
  void LateUpdate() override { log.push_back("late"); }
  void Mark() { log.push_back("timer"); }
  Sequence EveryFrame() {
    for (;;) {
      co_await NextFrame();
      log.push_back("sequence");
    }
  }
  FL_COMPONENT(StageLog, Component, FL_FIELDS(), FL_OPS(Mark))
};
FL_REGISTER_COMPONENT(StageLog)
}  // namespace

// Within a frame: the game logic, then the due timers, then the waiting sequences, then the late
// updates (a timer's effect is seen by a sequence step of the same frame, never the other way).
TEST(Timers, RunAfterTheUpdatesAndBeforeTheSequences) {
  Engine e;
  StageLog& s = e.CreateObject("s").AddComponent<StageLog>();
  e.Step();
  s.InvokeRepeating("Mark", 0, 0.0001f);
  s.StartSequence(s.EveryFrame());
  s.log.clear();
  e.Step();
  EXPECT_EQ(s.log, (std::vector<std::string>{"update", "timer", "sequence", "late"}));
}
