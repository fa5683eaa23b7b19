// Float to decimal digits through an exact expansion (glibc prints doubles exactly, and a
// float widens to a double without change), so every rounding here sees the true value.
#include "game/foundation/float_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game::float_text {
namespace {

// 121 significant digits hold every float's exact expansion (at most 112 digits).
constexpr int kExactDigits = 120;

void TrimTrailingZeros(DecimalDigits& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// Keeps the first `keep` digits, rounding the magnitude half up (half away from zero).
DecimalDigits KeepDigits(DecimalDigits d, int keep) {
  const int size = static_cast<int>(d.digits.size());
  if (keep >= size) return d;
  const bool roundUp = keep >= 0 && d.digits[keep] >= '5';
  d.digits.resize(keep > 0 ? keep : 0);
  if (roundUp) {
    int i = static_cast<int>(d.digits.size()) - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits.insert(d.digits.begin(), '1');  // 0.999.. -> 1.000..: one more integer digit
      ++d.pointPos;
    }
  }
  TrimTrailingZeros(d);
  return d;
}

}  // namespace

DecimalDigits ToDigits(float value, int significant) {
  DecimalDigits d;
  d.negative = std::signbit(value);
  if (value == 0 || !std::isfinite(value)) return d;
  char buffer[kExactDigits + 16];
  std::snprintf(buffer, sizeof buffer, "%.*e", kExactDigits, std::fabs(static_cast<double>(value)));
  // "d.ddd...e+XX". Rounding to `significant` digits looks at one digit more and no further, so
  // only those are kept (a short string, which lives inside the object).
  const size_t keep = static_cast<size_t>(std::max(significant, 0)) + 1;
  const char* p = buffer;
  d.digits.push_back(*p++);
  for (++p; *p != 'e'; ++p)
    if (d.digits.size() < keep) d.digits.push_back(*p);
  d.pointPos = std::atoi(p + 1) + 1;
  TrimTrailingZeros(d);
  return KeepDigits(d, significant);
}

DecimalDigits RoundToDecimals(DecimalDigits d, int decimals) {
  const int keep = d.pointPos + decimals;
  return KeepDigits(std::move(d), keep);
}

std::string FixedText(const DecimalDigits& d) {
  if (d.isZero()) return "0";
  const int size = static_cast<int>(d.digits.size());
  std::string text = d.negative ? "-" : "";
  if (d.pointPos <= 0) {
    text += "0";
  } else {
    text += d.digits.substr(0, std::min(size, d.pointPos));
    if (d.pointPos > size) text.append(d.pointPos - size, '0');
  }
  if (size > d.pointPos) {
    text += ".";
    if (d.pointPos < 0) text.append(-d.pointPos, '0');
    text += d.digits.substr(std::max(d.pointPos, 0));
  }
  return text;
}

std::string NonFiniteText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  return {};
}

std::string GeneralText(float value) {
  if (std::string word = NonFiniteText(value); !word.empty()) return word;
  const DecimalDigits d = ToDigits(value, 7);
  if (d.isZero()) return "0";
  const int exponent = d.pointPos - 1;
  if (exponent >= -4 && exponent < 7) return FixedText(d);
  std::string text = d.negative ? "-" : "";
  text += d.digits[0];
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text + tail;
}

}  // namespace game::float_text
