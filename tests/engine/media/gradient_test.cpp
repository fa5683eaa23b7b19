// Gradient and particle start-colour evaluation.
#include "engine/media/gradient.h"

#include <gtest/gtest.h>

#include "engine/media/particle_system.h"

using namespace engine;

namespace {
void ExpectColor(const Color& got, const Color& want) {
  EXPECT_NEAR(got.r, want.r, 1e-5f);
  EXPECT_NEAR(got.g, want.g, 1e-5f);
  EXPECT_NEAR(got.b, want.b, 1e-5f);
  EXPECT_NEAR(got.a, want.a, 1e-5f);
}
}  // namespace

TEST(GradientTest, EvaluatesBetweenAndBeyondKeys) {
  Gradient g;
  // Colour and alpha have separate key lists and blend independently. At t = 0.25 the colour still
  // equals its first key, while alpha is already 0.5 + 0.5 * 0.25 = 0.625; at 0.5 the colour is
  // halfway from 0.25 to 0.75, so half red and half blue.
  g.colorKeys = {{{1, 0, 0, 1}, 0.25f}, {{0, 0, 1, 1}, 0.75f}};
  g.alphaKeys = {{0.5f, 0}, {1, 1}};
  struct Case {
    float t;
    Color want;
  } cases[] = {
      {0.0f, {1, 0, 0, 0.5f}},     // before the first colour key: held flat
      {0.25f, {1, 0, 0, 0.625f}},  // on a key
      {0.5f, {0.5f, 0, 0.5f, 0.75f}},
      {1.0f, {0, 0, 1, 1}},  // after the last colour key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    ExpectColor(g.Evaluate(c.t), c.want);
  }
}

TEST(GradientTest, KeysInAnyOrderAndNoKeys) {
  Gradient sorted = Gradient::TwoKeys({0, 1, 0, 1}, {1, 1, 1, 1});
  Gradient reversed = sorted;
  // Only the storage order changes, each key keeps its time, so the result must depend on the
  // times alone.
  std::swap(reversed.colorKeys[0], reversed.colorKeys[1]);
  ExpectColor(reversed.Evaluate(0.3f), sorted.Evaluate(0.3f));
  ExpectColor(Gradient{}.Evaluate(0.5f), {1, 1, 1, 1});
  // NaN compares false with everything, so ordinary range tests do not catch it; the first key's
  // colour is expected.
  ExpectColor(sorted.Evaluate(std::numeric_limits<float>::quiet_NaN()), {0, 1, 0, 1});
}

TEST(GradientTest, CheckRejectsKeysOutsideRange) {
  Gradient g = Gradient::TwoKeys({0, 0, 0, 1}, {1, 1, 1, 1});
  EXPECT_EQ(g.Check(), "");
  g.colorKeys[1].time = 1.5f;
  EXPECT_NE(g.Check(), "");
  // Both times are in range here, which leaves the red channel of 2 as the reason for the error.
  g = Gradient::TwoKeys({0, 0, 0, 1}, {2, 1, 1, 1});
  EXPECT_NE(g.Check(), "");
}

TEST(ParticleColorTest, EachModePicksItsSource) {
  Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  ExpectColor(ParticleColor::Constant(red).Evaluate(0.9f, 0.9f), red);
  // The random draw of 0.25 is the blend weight: 0.75 of red plus 0.25 of blue.
  ExpectColor(ParticleColor::TwoColors(red, blue).Evaluate(0.0f, 0.25f), {0.75f, 0, 0.25f, 1});
  // A gradient is sampled at the cycle position, not at the random draw.
  ExpectColor(ParticleColor::Of(Gradient::TwoKeys(red, blue)).Evaluate(1.0f, 0.0f), blue);
}
