// Decimal text of 32-bit floats: significant digits taken exactly from the binary value and
// rounded half away from zero, fixed-point layout of those digits, and the general 7-digit form
// that money labels use.
#pragma once

#include <string>

namespace game::float_text {

// value = sign * 0.d1 d2 d3 ... * 10^pointPos. No leading or trailing zero digit; zero has no
// digits. Shifting pointPos scales by powers of ten without any float arithmetic.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int pointPos = 0;  // digits before the decimal point (may be negative or beyond the digits)

  bool isZero() const { return digits.empty(); }
};

// `value` to `significant` decimal digits (its exact binary value, then rounded half away from
// zero). Non-finite values give no digits: check NonFiniteText first.
DecimalDigits ToDigits(float value, int significant);
// Rounded half away from zero to `decimals` places after the decimal point.
DecimalDigits RoundToDecimals(DecimalDigits d, int decimals);
// Fixed-point text of the digits: at least one integer digit, no trailing fraction zeros,
// no point without a fraction, "-" only before a non-zero value.
std::string FixedText(const DecimalDigits& d);
// The general form of a float at 7 significant digits, in the layout of %.7G: fixed-point for
// decimal exponents -5 < x < 7, otherwise d.ddddddE+XX (capital E, a sign, at least two exponent
// digits); trailing zeros dropped; "." as the point; negative zero reads "0". Non-finite values
// read "NaN", "Infinity", "-Infinity".
std::string GeneralText(float value);
// The words for a value that has no digits (NaN, infinities), or empty for a finite one.
std::string NonFiniteText(float value);

}  // namespace game::float_text
