// The window's frame figures: quantiles by nearest rank, intervals between presents (the first
// present starts the count), and the first frame's time from the process's start.
#include "render/frame_timing.h"

#include <gtest/gtest.h>

namespace render {
namespace {

TEST(FrameTimingTest, QuantilesTakeTheNearestRank) {
  const std::vector<double> ten = {10, 1, 9, 2, 8, 3, 7, 4, 6, 5};
  struct Case {
    std::vector<double> values;
    double q, want;
  } cases[] = {
      {{}, 0.5, 0}, {{7}, 0.99, 7}, {ten, 0.5, 5}, {ten, 0.99, 10}, {ten, 0.9, 9}, {ten, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Quantile(c.values, c.q), c.want) << c.values.size() << " values, q " << c.q;
}

TEST(FrameTimingTest, IntervalsRunFromPresentToPresent) {
  FrameTiming timing;
  timing.SetStartOffset(0.25);
  // 99 frames of 16 ms and one long one of 40 ms; busy time half the interval.
  double t = 1.0;
  timing.Presented(t, 3);
  for (int i = 0; i < 100; ++i) {
    const double interval = i == 50 ? 0.040 : 0.016;
    t += interval;
    timing.Presented(t, interval * 500);
  }
  const FrameSummary s = timing.Summary();
  EXPECT_EQ(s.frames, 100);
  EXPECT_NEAR(s.medianMs, 16, 1e-6);
  EXPECT_NEAR(s.medianFps, 62.5, 1e-3);
  EXPECT_NEAR(s.p99Ms, 16, 1e-6) << "one frame in a hundred is the 100th percentile";
  EXPECT_NEAR(s.medianBusyMs, 8, 1e-6);
  EXPECT_DOUBLE_EQ(s.firstFrameSeconds, 1.25);
  EXPECT_NE(Describe(s).find("62.5 fps"), std::string::npos) << Describe(s);

  timing.Presented(t + 0.040, 20);
  EXPECT_NEAR(timing.Summary().p99Ms, 40, 1e-6) << "two slow frames in 101 reach the 99th";

  // A pause (a minimised window) is no frame: the present after it starts a new interval.
  timing.Pause();
  timing.Presented(t + 60, 5);
  timing.Presented(t + 60.016, 5);
  EXPECT_EQ(timing.Summary().frames, 102);
  EXPECT_NEAR(timing.Summary().p99Ms, 40, 1e-6);
}

TEST(FrameTimingTest, TheProcessStartedBeforeNowButNotLongAgo) {
  const double since = SecondsSinceProcessStart();
  EXPECT_GT(since, 0);
  EXPECT_LT(since, 3600);
}

}  // namespace
}  // namespace render
