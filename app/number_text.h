// Decimal numbers as the command line and input scripts write them.
#pragma once

#include <optional>
#include <string_view>

namespace app {

// The whole of `word` as a finite number: "3", "+0.5", "-2e3", "1e-320" (a subnormal), "1e-400"
// (too small for a double: 0). Empty for anything else, including "nan", "inf", "1e400" and
// trailing characters.
std::optional<double> ParseFiniteNumber(std::string_view word);

// The whole of `word` as a non-negative whole number that fits 64 bits ("0" to
// "18446744073709551615"); empty otherwise (a sign, a fraction, a value that would be clamped).
std::optional<unsigned long long> ParseUnsigned64(std::string_view word);

}  // namespace app
