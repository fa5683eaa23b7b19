// The path curve: straight for two points, through every point for more, even speed by length.
#include "engine/tween/catmull_rom_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}
}  // namespace

TEST(CatmullRomPathTest, TwoPointsGiveTheStraightSegmentAtEvenSpeed) {
  const std::vector<Vec3> points = {{1, 2, 3}, {5, 2, -1}};
  CatmullRomPath path;
  path.Build(points);
  const float length = glm::length(points[1] - points[0]);
  EXPECT_NEAR(path.length(), length, 1e-4f);
  for (float f : {0.0f, 0.1f, 0.33f, 0.5f, 0.9f, 1.0f})
    ExpectNear(path.PointAtDistance(f * length), points[0] + (points[1] - points[0]) * f, 1e-4f,
               "on segment");
}

TEST(CatmullRomPathTest, ThreePointsPassThroughTheMiddleOne) {
  const std::vector<Vec3> points = {{0, 0, 0}, {2, 3, 0}, {4, 0, 1}};
  CatmullRomPath path;
  path.Build(points);
  ExpectNear(path.Evaluate(0, 1), points[1], 1e-5f, "end of span 0");
  ExpectNear(path.Evaluate(1, 0), points[1], 1e-5f, "start of span 1");
  // The middle point is a sample of the length table: the curve reaches it at that distance.
  float best = 1e9f;
  for (int i = 0; i <= 1000; ++i)
    best =
        std::min(best, glm::length(path.PointAtDistance(path.length() * i / 1000.0f) - points[1]));
  EXPECT_LT(best, 0.01f);
  // A curve through the points is at least as long as the chords between them, and bends only a
  // little.
  const float chords = glm::length(points[1] - points[0]) + glm::length(points[2] - points[1]);
  EXPECT_GE(path.length(), chords - 1e-4f);
  EXPECT_LT(path.length(), chords * 1.2f);
}

TEST(CatmullRomPathTest, EqualDistancesGiveEqualStepsAlongTheCurve) {
  const std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 4}, {6, 0, 5}, {7, 0, 0}};
  CatmullRomPath path;
  path.Build(points);
  const int steps = 200;
  const float step = path.length() / steps;
  for (int i = 0; i < steps; ++i) {
    float chord =
        glm::length(path.PointAtDistance(step * (i + 1)) - path.PointAtDistance(step * i));
    EXPECT_NEAR(chord, step, step * 0.02f) << "step " << i;
  }
}

TEST(CatmullRomPathTest, EndsAndDegenerateInput) {
  CatmullRomPath path;
  const std::vector<Vec3> rest = {{3, 0, 0}, {3, 0, 3}};
  path.Build(Vec3(0, 1, 0), rest);
  EXPECT_EQ(path.pointCount(), 3);
  EXPECT_EQ(path.PointAtDistance(-1), Vec3(0, 1, 0));
  EXPECT_EQ(path.PointAtDistance(path.length()), Vec3(3, 0, 3));  // exactly the last point
  EXPECT_EQ(path.PointAtDistance(path.length() * 2), Vec3(3, 0, 3));

  path.Build(Vec3(2, 2, 2), {});  // only the start: stays there
  EXPECT_EQ(path.length(), 0.0f);
  EXPECT_EQ(path.PointAtDistance(0.5f), Vec3(2, 2, 2));

  const std::vector<Vec3> repeated = {{1, 0, 0}, {1, 0, 0}, {2, 0, 0}};  // a zero-length chord
  path.Build(repeated);
  EXPECT_EQ(path.pointCount(), 2);  // the repeat joins its neighbour: a straight segment
  EXPECT_NEAR(path.length(), 1.0f, 1e-5f);
  for (int i = 0; i <= 20; ++i) {
    Vec3 p = path.PointAtDistance(path.length() * i / 20.0f);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
  EXPECT_EQ(path.PointAtDistance(path.length()), Vec3(2, 0, 0));
}
