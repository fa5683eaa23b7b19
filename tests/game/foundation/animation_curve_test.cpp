// AnimationCurve: clamped ends, Hermite segments, straight lines from matching tangents.
#include "game/foundation/animation_curve.h"

#include <gtest/gtest.h>

namespace {

using game::AnimationCurve;

// Drives AnimationCurve::Evaluate over three curve shapes plus an empty one, then has Check report
// a faulty key list. Outside the keys the nearest key's value holds, and a lone key gives its
// value at every time tried, whatever its tangents. Zero tangents give an eased step: a quarter of
// the way from 0 to 10 the weight is 3 x 0.0625 - 2 x 0.015625 = 0.15625, hence 1.5625.
TEST(AnimationCurveTest, Evaluate) {
  const AnimationCurve line = AnimationCurve::Linear({{0, 100}, {10, 1100}, {20, 1100}});
  AnimationCurve flat;  // zero tangents: smooth step between keys
  flat.keys = {{0, 0, 0, 0}, {2, 10, 0, 0}};
  AnimationCurve single;
  single.keys = {{3, 7, 5, 5}};
  struct Case {
    const char* name;
    const AnimationCurve* curve;
    float time;
    float value;
  };
  const AnimationCurve empty;
  const Case cases[] = {
      {"empty", &empty, 1, 0},
      {"single key before", &single, -5, 7},
      {"single key after", &single, 9, 7},
      {"line before the first key", &line, -1, 100},
      {"line at a key", &line, 10, 1100},
      {"line inside", &line, 2.5f, 350},
      {"line on the flat part", &line, 15, 1100},
      {"line after the last key", &line, 30, 1100},
      {"flat tangents at the middle", &flat, 1, 5},
      {"flat tangents at a quarter", &flat, 0.5f, 1.5625f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.time), c.value, 1e-3f) << c.name;
}

TEST(AnimationCurveTest, CheckNamesTheBadKey) {
  AnimationCurve curve = AnimationCurve::Linear({{0, 1}, {1, 2}});
  EXPECT_EQ(curve.Check(), "");
  // This key repeats time 1 of keys[1], and the message has to carry the index of the later key of
  // the pair.
  curve.keys.push_back({1, 3, 0, 0});
  EXPECT_NE(curve.Check().find("keys[2]"), std::string::npos);
}

}  // namespace
