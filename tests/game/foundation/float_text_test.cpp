// The general 7-digit text of a float: layout, exponent borders, rounding on exact digits.
#include "game/foundation/float_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using game::float_text::GeneralText;

TEST(FloatTextTest, GeneralTextTable) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {999.0f, "999"},
      {-5000.0f, "-5000"},
      {1.02f, "1.02"},  // 1.0199999809...
      {0.1f, "0.1"},
      {123.456f, "123.456"},
      {1.0f / 3.0f, "0.3333333"},
      {1234567.0f, "1234567"},
      {9999999.0f, "9999999"},
      {12345678.0f, "1.234568E+07"},
      {123456789.0f, "1.234568E+08"},
      {-1e9f, "-1E+09"},
      {10000000.0f, "1E+07"},
      {16777216.0f, "1.677722E+07"},
      {-2.5e9f, "-2.5E+09"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {0.000123456f, "0.000123456"},
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      {1.2265625f, "1.226563"},  // exact tie at the 8th digit: half away from zero
      {-1.2265625f, "-1.226563"},
      {9999999.5f, "1E+07"},  // rounds up into the next decade
      {std::nanf(""), "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(GeneralText(c.value), c.text) << c.value;
}

// True when the exact value of `f` has a 5 and nothing after it at the 8th significant digit.
bool IsTieAtEighthDigit(float f) {
  char exact[160];  // "d.ddd...e+XX": the 8th significant digit is exact[8]
  std::snprintf(exact, sizeof exact, "%.120e", std::fabs(static_cast<double>(f)));
  if (exact[8] != '5') return false;
  for (const char* p = exact + 9; *p != 'e'; ++p)
    if (*p != '0') return false;
  return true;
}

// Over bit patterns from the whole float range, the layout matches C's %.7G; the only allowed
// difference is an exact tie, which rounds half away from zero here and half to even there.
TEST(FloatTextTest, GeneralTextMatchesPrintfOutsideTies) {
  std::mt19937 bits(12345);
  int compared = 0;
  for (int i = 0; i < 100000; ++i) {
    const uint32_t pattern = bits();
    float f;
    std::memcpy(&f, &pattern, sizeof f);
    if (!std::isfinite(f) || f == 0 || IsTieAtEighthDigit(f)) continue;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.7G", f);
    ASSERT_EQ(GeneralText(f), expected) << std::hexfloat << f;
    ++compared;
  }
  EXPECT_GT(compared, 95000);
}

}  // namespace
