// Physics steps per frame: at most kMaxFixedStepsPerFrame, said once when the cap drops steps,
// and no step shorter than kMinFixedDeltaTime.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

int Warnings() {
  int n = 0;
  for (const auto& line : Log::Recent()) n += line.level == LogLevel::Warning;
  return n;
}

class StepCounter : public Component {
 public:
  uint64_t steps = 0;
  void FixedUpdate() override { ++steps; }
  FL_COMPONENT(StepCounter, Component, FL_FIELDS(), FL_OPS())
};
FL_REGISTER_COMPONENT(StepCounter)

struct StepCase {
  int frameRate;
  float step;
  uint64_t stepsAfterThreeFrames;
  int warnings;
};

}  // namespace

TEST(FixedSteps, AFrameRunsAtMostTheCapAndSaysSoOnce) {
  const StepCase cases[] = {
      {60, 0.02f, 2, 0},      // the game's own: 50 ms in three frames, two whole steps
      {5, 0.01f, 3 * 20, 0},  // 20 steps a frame, under the cap
      {5, 0.001f, 3 * kMaxFixedStepsPerFrame, 1},  // 200 wanted a frame: capped, said once
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frameRate << " fps, " << c.step << " s");
    Log::SetEcho(false);
    Log::ClearRecent();
    EngineConfig config;
    config.targetFrameRate = c.frameRate;
    config.fixedDeltaTime = c.step;
    config.maximumDeltaTime = 1;
    Engine e(config);
    StepCounter& counter = e.CreateObject("c").AddComponent<StepCounter>();
    for (int frame = 0; frame < 3; ++frame) e.Step();
    EXPECT_EQ(counter.steps, c.stepsAfterThreeFrames);
    EXPECT_EQ(Warnings(), c.warnings);
    Log::SetEcho(true);
  }
}

TEST(FixedSteps, AStepShorterThanTheShortestIsRefused) {
  for (float step : {0.0f, 1e-9f, -0.02f}) {
    EngineConfig config;
    config.fixedDeltaTime = step;
    EXPECT_THROW(Engine e(config), std::invalid_argument) << step;
  }
}
