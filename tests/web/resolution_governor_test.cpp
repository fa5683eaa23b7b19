#include "web/resolution_governor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace web {
namespace {

using G = ResolutionGovernor;

// Feeds frames of `ms` each for `seconds` of frames; returns how many changed the scale.
int Feed(G& g, double seconds, double ms) {
  int changes = 0;
  for (double t = 0; t < seconds * 1000; t += ms) changes += g.Frame(ms);
  return changes;
}

// Feeds frames of `ms` each until the scale changes; the seconds of frames that took, or -1
// when it did not change within `limitSeconds`.
double SecondsUntilChange(G& g, double ms, double limitSeconds) {
  for (double t = ms; t < limitSeconds * 1000; t += ms)
    if (g.Frame(ms)) return t / 1000;
  return -1;
}

// A device whose frame takes `fixedMs` plus `fillMs` at the full scale in proportion to the
// pixel count, shown on a 60 Hz display: a late frame waits for the next refresh.
struct Device {
  double fixedMs, fillMs;
  double IntervalMs(double scale) const {
    const double work = fixedMs + fillMs * scale * scale;
    return std::max(1.0, std::ceil(work / G::kTargetMs - 1e-9)) * G::kTargetMs;
  }
};

struct Outcome {
  double settledSeconds = -1;  // the first change followed by 4 s without one
  int changesAfterSettling = 0;
  double slowShareAfterSettling = 0;  // frames later than kSlowMs from 10 s on
};

// Plays `seconds` on `device`; what happens from 10 s on is the steady state.
Outcome Play(G& g, const Device& device, double seconds) {
  Outcome run;
  double t = 0, lastChange = -1;
  int frames = 0, slow = 0;
  while (t < seconds * 1000) {
    const double ms = device.IntervalMs(g.scale());
    t += ms;
    const bool changed = g.Frame(ms);
    if (changed && run.settledSeconds < 0 && lastChange >= 0 && t - lastChange >= 4000)
      run.settledSeconds = lastChange / 1000;
    if (changed) lastChange = t;
    if (t < 10000) continue;
    run.changesAfterSettling += changed;
    ++frames;
    slow += ms > G::kSlowMs;
  }
  if (run.settledSeconds < 0 && t - lastChange >= 4000) run.settledSeconds = lastChange / 1000;
  run.slowShareAfterSettling = static_cast<double>(slow) / frames;
  return run;
}

TEST(ResolutionGovernorTest, HoldsFullScaleWhileFramesComeOnTime) {
  G g;
  EXPECT_EQ(Feed(g, 60, G::kTargetMs), 0);
  EXPECT_EQ(g.scale(), 1.0);
}

TEST(ResolutionGovernorTest, LowersInProportionToTheLatenessAndStopsAtTheFloor) {
  G g;
  // 40 ms frames, after the first settling and one window: the pixel count by about 16.7 / 40,
  // the scale by its square root (0.65), which is three steps (0.61).
  const double first = SecondsUntilChange(g, 40, 5);
  EXPECT_GE(first, (G::kSettleMs + G::kWindowMs) / 1000);
  EXPECT_LE(first, (G::kSettleMs + G::kWindowMs) / 1000 + 0.1);
  EXPECT_DOUBLE_EQ(g.scale(), std::pow(G::kStep, 3));
  EXPECT_NEAR(g.averageMs(), 40, 1e-9);
  // A little late: one step.
  G lateish;
  ASSERT_GT(SecondsUntilChange(lateish, 22, 5), 0);
  EXPECT_DOUBLE_EQ(lateish.scale(), G::kStep);
  // Very late frames take the largest step, not more.
  G late;
  ASSERT_GT(SecondsUntilChange(late, 200, 10), 0);
  EXPECT_DOUBLE_EQ(late.scale(), std::pow(G::kStep, G::kMaxStepsDown));
  Feed(g, 30, 40);
  EXPECT_DOUBLE_EQ(g.scale(), G::kMinScale);
}

// Devices from light to too heavy for the floor: each settles within a few seconds, and from
// then on its frames come on time (or as soon as the floor allows) with hardly a change.
TEST(ResolutionGovernorTest, SettlesWithinSecondsAndThenHolds) {
  struct Case {
    Device device;
    double settledBy;  // seconds
  };
  const Case cases[] = {
      {{4, 30}, 4},   // holds at 0.61 (0.72 is just too slow)
      {{2, 60}, 4},   // at 0.44
      {{10, 20}, 4},  // at 0.52
      {{3, 300}, 6},  // below the floor: stays there (its first frames take a third of a second)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "fixed " << c.device.fixedMs << " ms, fill " << c.device.fillMs << " ms");
    G g;
    const Outcome run = Play(g, c.device, 70);
    EXPECT_GT(run.settledSeconds, 0);
    EXPECT_LE(run.settledSeconds, c.settledBy);
    // Tries of a slow scale again are rare and brief (each waits twice as long as the last):
    // in 60 s, two at most, each up and down again.
    EXPECT_LE(run.changesAfterSettling, 4);
    if (c.device.IntervalMs(G::kMinScale) <= G::kTargetMs)
      EXPECT_LT(run.slowShareAfterSettling, 0.05);
    else
      EXPECT_DOUBLE_EQ(g.scale(), G::kMinScale);
  }
}

TEST(ResolutionGovernorTest, RisesWhenQuickButTriesASlowScaleAgainOnlyAfterALongQuickRun) {
  const double window = G::kWindowMs / 1000, settle = G::kSettleMs / 1000;
  G g;
  ASSERT_GT(SecondsUntilChange(g, 30, 2), 0);  // 1.0 was slow
  const double low = g.scale();
  // Quick again: a step up at once, as 1.0 / 0.85 is still below the slow scale 1.0.
  EXPECT_LE(SecondsUntilChange(g, G::kTargetMs, 2), settle + window + 0.05);
  const double below = g.scale();
  EXPECT_DOUBLE_EQ(below, low / G::kStep);
  // 1.0 again only after a long quick run.
  double wait = SecondsUntilChange(g, G::kTargetMs, 60);
  EXPECT_GE(wait, G::kRetryDecisions * window);
  EXPECT_LE(wait, settle + (G::kRetryDecisions + 1) * window);
  EXPECT_EQ(g.scale(), 1.0);
  // The try fails: back to the step that held, and the next try waits twice as long.
  ASSERT_GT(SecondsUntilChange(g, 30, 2), 0);
  EXPECT_DOUBLE_EQ(g.scale(), below);
  wait = SecondsUntilChange(g, G::kTargetMs, 60);
  EXPECT_GE(wait, 2 * G::kRetryDecisions * window);
  EXPECT_LE(wait, settle + (2 * G::kRetryDecisions + 1) * window);
  EXPECT_EQ(g.scale(), 1.0);
}

TEST(ResolutionGovernorTest, AHeldTryOpensOnlyItsOwnStep) {
  const double window = G::kWindowMs / 1000;
  G g;
  ASSERT_GT(SecondsUntilChange(g, 200, 5), 0);  // 1.0 far too slow: three steps down
  ASSERT_GT(SecondsUntilChange(g, G::kTargetMs, 2), 0);
  ASSERT_GT(SecondsUntilChange(g, G::kTargetMs, 2), 0);
  ASSERT_DOUBLE_EQ(g.scale(), G::kStep);
  ASSERT_GT(SecondsUntilChange(g, 30, 2), 0);  // 0.85 too slow as well: back to 0.72
  ASSERT_DOUBLE_EQ(g.scale(), G::kStep * G::kStep);
  // 0.85 is tried again after a quick run and holds; 1.0, seen slow too, waits for its own run.
  EXPECT_GE(SecondsUntilChange(g, G::kTargetMs, 60), G::kRetryDecisions * window);
  EXPECT_DOUBLE_EQ(g.scale(), G::kStep);
  EXPECT_GE(SecondsUntilChange(g, G::kTargetMs, 60), G::kRetryDecisions * window);
  EXPECT_EQ(g.scale(), 1.0);
}

TEST(ResolutionGovernorTest, GapsOfAHiddenPageAreNotSlowFrames) {
  G g;
  EXPECT_EQ(Feed(g, 600, 5000), 0);
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(g.Frame(0));
  EXPECT_EQ(g.scale(), 1.0);
}

}  // namespace
}  // namespace web
