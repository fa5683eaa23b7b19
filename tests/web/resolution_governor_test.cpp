#include "web/resolution_governor.h"

#include <gtest/gtest.h>

namespace web {
namespace {

// Feeds `frames` frames of `ms` each; returns how many changed the scale.
int Feed(ResolutionGovernor& g, int frames, double ms) {
  int changes = 0;
  for (int i = 0; i < frames; ++i) changes += g.Frame(ms);
  return changes;
}

constexpr int kDecision = ResolutionGovernor::kSettle + ResolutionGovernor::kWindow;

TEST(ResolutionGovernorTest, HoldsFullScaleWhileFramesComeOnTime) {
  ResolutionGovernor g;
  EXPECT_EQ(Feed(g, 10 * kDecision, ResolutionGovernor::kTargetMs), 0);
  EXPECT_EQ(g.scale(), 1.0);
}

TEST(ResolutionGovernorTest, LowersStepByStepWhileSlowAndStopsAtTheFloor) {
  ResolutionGovernor g;
  EXPECT_EQ(Feed(g, kDecision, 40), 1);
  EXPECT_DOUBLE_EQ(g.scale(), ResolutionGovernor::kStep);
  EXPECT_NEAR(g.averageMs(), 40, 1e-9);
  Feed(g, 100 * kDecision, 40);
  EXPECT_DOUBLE_EQ(g.scale(), ResolutionGovernor::kMinScale);
}

TEST(ResolutionGovernorTest, RisesWhenQuickButTriesASlowScaleAgainOnlyAfterALongQuickRun) {
  ResolutionGovernor g;
  Feed(g, 2 * kDecision, 40);  // 1.0 and 0.85 were slow: 0.7225
  const double low = ResolutionGovernor::kStep * ResolutionGovernor::kStep;
  EXPECT_DOUBLE_EQ(g.scale(), low);
  // Quick at 0.7225: 0.85 was slow a moment ago, so it stays (no flicker between the two).
  EXPECT_EQ(Feed(g, (ResolutionGovernor::kRetryDecisions - 1) * ResolutionGovernor::kWindow,
                 ResolutionGovernor::kTargetMs),
            0);
  EXPECT_DOUBLE_EQ(g.scale(), low);
  // A long quick run: the device has room again, up step by step to the full scale.
  Feed(g, 40 * kDecision, ResolutionGovernor::kTargetMs);
  EXPECT_DOUBLE_EQ(g.scale(), 1.0);
}

TEST(ResolutionGovernorTest, GapsOfAHiddenPageAreNotSlowFrames) {
  ResolutionGovernor g;
  EXPECT_EQ(Feed(g, 10 * kDecision, 5000), 0);
  EXPECT_EQ(Feed(g, 10 * kDecision, 0), 0);
  EXPECT_EQ(g.scale(), 1.0);
}

}  // namespace
}  // namespace web
