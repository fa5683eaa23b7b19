// Easing curves against Penner's equations (reference values computed independently in double
// precision from the original t, b, c, d forms), and Flash's steps.
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace engine;

namespace {

// Covers both ends, points in each half, and 0.5, where the two halves of an InOut curve meet.
constexpr std::array<float, 9> kSampleTimes = {0, 0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f, 1};

// The references are doubles, so their own rounding is negligible beside the 1e-6 tolerance.
struct EaseCase {
  Ease ease;
  std::array<double, 9> expected;  // at kSampleTimes
};

// Each row must follow the order of kSampleTimes. InQuad at 0.4 is 0.4 * 0.4 = 0.16, OutQuad there
// is 1 - 0.6 * 0.6 = 0.64, and InOutQuad at 0.6 is 1 - 2 * 0.4 * 0.4 = 0.68. Back and Elastic rows
// leave the range 0 to 1 on purpose. The tiny first value of OutBack is rounding in the reference,
// not an offset. Flash has no row and is checked by its own test.
const std::vector<EaseCase> kPennerTable = {
    {Ease::Linear, {0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 1}},
    {Ease::InSine,
     {0, 0.0123116594, 0.0761204675, 0.190983006, 0.292893219, 0.412214748, 0.617316568,
      0.843565535, 1}},
    {Ease::OutSine,
     {0, 0.156434465, 0.382683432, 0.587785252, 0.707106781, 0.809016994, 0.923879533, 0.987688341,
      1}},
    {Ease::InOutSine,
     {0, 0.0244717419, 0.146446609, 0.345491503, 0.5, 0.654508497, 0.853553391, 0.975528258, 1}},
    {Ease::InQuad, {0, 0.01, 0.0625, 0.16, 0.25, 0.36, 0.5625, 0.81, 1}},
    {Ease::OutQuad, {0, 0.19, 0.4375, 0.64, 0.75, 0.84, 0.9375, 0.99, 1}},
    {Ease::InOutQuad, {0, 0.02, 0.125, 0.32, 0.5, 0.68, 0.875, 0.98, 1}},
    {Ease::InCubic, {0, 0.001, 0.015625, 0.064, 0.125, 0.216, 0.421875, 0.729, 1}},
    {Ease::OutCubic, {0, 0.271, 0.578125, 0.784, 0.875, 0.936, 0.984375, 0.999, 1}},
    {Ease::InOutCubic, {0, 0.004, 0.0625, 0.256, 0.5, 0.744, 0.9375, 0.996, 1}},
    {Ease::InQuart, {0, 0.0001, 0.00390625, 0.0256, 0.0625, 0.1296, 0.31640625, 0.6561, 1}},
    {Ease::OutQuart, {0, 0.3439, 0.68359375, 0.8704, 0.9375, 0.9744, 0.99609375, 0.9999, 1}},
    {Ease::InOutQuart, {0, 0.0008, 0.03125, 0.2048, 0.5, 0.7952, 0.96875, 0.9992, 1}},
    {Ease::InQuint, {0, 1e-05, 0.0009765625, 0.01024, 0.03125, 0.07776, 0.237304688, 0.59049, 1}},
    {Ease::OutQuint, {0, 0.40951, 0.762695312, 0.92224, 0.96875, 0.98976, 0.999023438, 0.99999, 1}},
    {Ease::InOutQuint, {0, 0.00016, 0.015625, 0.16384, 0.5, 0.83616, 0.984375, 0.99984, 1}},
    {Ease::InExpo, {0, 0.001953125, 0.00552427173, 0.015625, 0.03125, 0.0625, 0.176776695, 0.5, 1}},
    {Ease::OutExpo, {0, 0.5, 0.823223305, 0.9375, 0.96875, 0.984375, 0.994475728, 0.998046875, 1}},
    {Ease::InOutExpo, {0, 0.001953125, 0.015625, 0.125, 0.5, 0.875, 0.984375, 0.998046875, 1}},
    {Ease::InCirc,
     {0, 0.00501256289, 0.0317541634, 0.083484861, 0.133974596, 0.2, 0.338562172, 0.564110106, 1}},
    {Ease::OutCirc,
     {0, 0.435889894, 0.661437828, 0.8, 0.866025404, 0.916515139, 0.968245837, 0.994987437, 1}},
    {Ease::InOutCirc, {0, 0.0101020514, 0.0669872981, 0.2, 0.5, 0.8, 0.933012702, 0.989897949, 1}},
    {Ease::InBack,
     {0, -0.01431422, -0.0641365625, -0.09935168, -0.0876975, -0.02902752, 0.182590312, 0.59117202,
      1}},
    {Ease::OutBack,
     {2.22044605e-16, 0.40882798, 0.817409688, 1.02902752, 1.0876975, 1.09935168, 1.06413656,
      1.01431422, 1}},
    {Ease::InOutBack,
     {0, -0.037518552, -0.0996818437, 0.089925792, 0.5, 0.910074208, 1.09968184, 1.03751855, 1}},
    {Ease::InElastic,
     {0, 0.001953125, -0.00552427173, 0.015625, -0.015625, -0.03125, 0.0883883476, -0.25, 1}},
    {Ease::OutElastic,
     {0, 1.25, 0.911611652, 1.03125, 1.015625, 0.984375, 1.00552427, 0.998046875, 1}},
    {Ease::InOutElastic,
     {0, 0.000339156597, 0.0119694444, -0.117461578, 0.5, 1.11746158, 0.988030556, 0.999660843, 1}},
    {Ease::InBounce, {0, 0.011875, 0.02734375, 0.2275, 0.234375, 0.09, 0.52734375, 0.924375, 1}},
    {Ease::OutBounce, {0, 0.075625, 0.47265625, 0.91, 0.765625, 0.7725, 0.97265625, 0.988125, 1}},
    {Ease::InOutBounce, {0, 0.03, 0.1171875, 0.34875, 0.5, 0.65125, 0.8828125, 0.97, 1}},
};

}  // namespace

// The null pointer passed to FlEnumInfo carries just the enum's type. It is used to print the name
// of the curve that failed, since the loop covers many curves in one test.
TEST(EaseTest, MatchesPennerEquationsAtSamplePoints) {
  for (const EaseCase& c : kPennerTable) {
    for (size_t i = 0; i < kSampleTimes.size(); ++i) {
      // Floats near 1 are about 1e-7 apart, so this allows a few rounding steps but not a wrong
      // coefficient.
      EXPECT_NEAR(EaseValue(c.ease, kSampleTimes[i]), c.expected[i], 1e-6)
          << FlEnumInfo(static_cast<Ease*>(nullptr)).NameOf(static_cast<int>(c.ease))
          << " at t = " << kSampleTimes[i];
    }
  }
}

// The loop relies on the enumerators being consecutive, with Linear first and Flash last; a curve
// added outside that range would not be visited. The end must be exactly 1, while the start may be
// off by rounding.
TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndClampsTime) {
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::Flash); ++e) {
    const Ease ease = static_cast<Ease>(e);
    const char* name = FlEnumInfo(static_cast<Ease*>(nullptr)).NameOf(e);
    EXPECT_EQ(EaseValue(ease, 1), 1.0f) << name;
    EXPECT_EQ(EaseValue(ease, 2), 1.0f) << name;
    EXPECT_EQ(EaseValue(ease, -1), EaseValue(ease, 0)) << name;
    if (ease != Ease::Flash) {
      EXPECT_NEAR(EaseValue(ease, 0), 0.0f, 1e-6) << name;
    }
  }
}

// The third argument is the overshoot s in 1 + (s + 1)u^3 + s u^2, where u = t - 1. At t = 0.5 the
// default gives 1 - 0.3376975 + 0.425395 = 1.0876975; with s = 0 the formula is plain OutCubic,
// 0.875.
TEST(EaseTest, BackOvershootIsItsParameter) {
  EXPECT_NEAR(EaseValue(Ease::OutBack, 0.5f), 1.0876975, 1e-6);
  EXPECT_NEAR(EaseValue(Ease::OutBack, 0.5f, 0), EaseValue(Ease::OutCubic, 0.5f),
              1e-6);  // no overshoot
}

TEST(EaseTest, FlashAlternatesInEvenStepsAndEndsOnTheEnd) {
  struct Case {
    float count;
    float t;
    float expected;
  };
  // The cases fit 2 * count equal steps, with 0 on even steps and 1 on odd ones. For count 3 and t
  // = 0.55, 0.55 * 6 = 3.3 falls in step 3 and gives 1; t = 0.7 gives 4.2, step 4, so 0. At t = 1
  // the result is the end value, although the division alone would give the even number 6.
  const Case cases[] = {
      {3, 0.0f, 0},  {3, 0.1f, 0}, {3, 0.2f, 1},  {3, 0.3f, 1}, {3, 0.4f, 0},
      {3, 0.55f, 1}, {3, 0.7f, 0}, {3, 0.9f, 1},  {3, 1.0f, 1}, {1, 0.25f, 0},
      {1, 0.75f, 1}, {1, 1.0f, 1}, {0, 0.75f, 1},  // a count below 1 counts as 1
  };
  for (const Case& c : cases)
    EXPECT_EQ(EaseValue(Ease::Flash, c.t, c.count), c.expected)
        << "count " << c.count << " t " << c.t;
  EXPECT_EQ(EaseValue(Ease::Flash, 0.9f), 1.0f);  // default count 3
}

// ValueOf returns whether the name is known and writes the number through its second argument, so
// each result is asserted before the value is read. Renaming an enumerator would break data that
// uses the old name, and this test would fail. The last check also pins the default curve.
TEST(EaseTest, NamesRoundTripForSceneData) {
  const EnumInfo& info = FlEnumInfo(static_cast<Ease*>(nullptr));
  int value = -1;
  ASSERT_TRUE(info.ValueOf("OutBack", value));
  EXPECT_EQ(static_cast<Ease>(value), Ease::OutBack);
  ASSERT_TRUE(info.ValueOf("Flash", value));
  EXPECT_EQ(static_cast<Ease>(value), Ease::Flash);
  EXPECT_STREQ(info.NameOf(static_cast<int>(kDefaultEase)), "OutQuad");
}
