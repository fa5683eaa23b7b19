// Two-bone IK: the hand lands on reachable targets with both bones at their lengths and the
// elbow on the hint's side; out of reach, the arm points straight at the target.
#include "render/two_bone_ik.h"

#include <gtest/gtest.h>

namespace render {
namespace {

using engine::Vec3;

struct Case {
  const char* name;
  Vec3 target;
  float upper, lower;
  Vec3 hint;
  bool reachable;
};

const Case kCases[] = {
    {"InFront", {0, 0, 1.5f}, 1, 1, {0, 1, 0}, true},
    {"Diagonal", {1, -0.5f, 1}, 1.2f, 0.8f, {0, 1, 0}, true},
    {"HintSideways", {0, 1.2f, 0.5f}, 1, 1, {1, 0, 0}, true},
    {"FullyStretched", {0, 0, 2}, 1, 1, {0, 1, 0}, true},
    {"HintAlongReach", {0, 0, 1}, 1, 1, {0, 0, 1}, true},
    {"TooFar", {0, 0, 5}, 1, 1, {0, 1, 0}, false},
    {"TooClose", {0, 0, 0.1f}, 1.5f, 0.5f, {0, 1, 0}, false},
};

class TwoBoneIkTest : public testing::TestWithParam<Case> {};

TEST_P(TwoBoneIkTest, KeepsBoneLengthsAndReachesWhatItCan) {
  const Case& c = GetParam();
  const Vec3 shoulder{0.3f, 1, -0.2f};
  const Vec3 target = shoulder + c.target;
  const TwoBonePose p = SolveTwoBone(shoulder, target, c.upper, c.lower, c.hint);
  EXPECT_EQ(p.reached, c.reachable);
  EXPECT_NEAR(glm::length(p.elbow - p.shoulder), c.upper, 1e-4f);
  EXPECT_NEAR(glm::length(p.hand - p.elbow), c.lower, 1e-4f);
  const Vec3 toTarget = glm::normalize(c.target);
  if (c.reachable) {
    EXPECT_NEAR(glm::length(p.hand - target), 0, 1e-4f);
  } else {
    // Stretched or folded along the line to the target.
    EXPECT_NEAR(glm::dot(glm::normalize(p.hand - p.shoulder), toTarget), 1, 1e-4f);
  }
  // The elbow leaves the shoulder-hand line towards the hint (when the hint is not along it).
  const Vec3 hintPerp = c.hint - toTarget * glm::dot(c.hint, toTarget);
  if (glm::length(hintPerp) > 1e-3f && p.reached &&
      glm::length(p.hand - p.shoulder) < c.upper + c.lower - 1e-3f) {
    EXPECT_GT(glm::dot(p.elbow - p.shoulder, hintPerp), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, TwoBoneIkTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

TEST(RotationBetweenTest, MapsFromOntoTo) {
  const Vec3 pairs[][2] = {{{0, 1, 0}, {1, 0, 0}},
                           {{0, 1, 0}, {0, 1, 0}},
                           {{0, 1, 0}, {0, -1, 0}},
                           {{1, 0, 0}, glm::normalize(Vec3(1, 2, 3))}};
  for (const auto& p : pairs) {
    const Vec3 mapped = RotationBetween(p[0], p[1]) * p[0];
    EXPECT_NEAR(glm::length(mapped - p[1]), 0, 1e-5f);
  }
}

}  // namespace
}  // namespace render
