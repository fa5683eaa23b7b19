// Locale-independent number parsing that tells "not a number" from "out of range" honestly.
#include "app/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace app {

std::optional<double> ParseFiniteNumber(std::string_view word) {
  // from_chars refuses a '+' (and a second one after this), which people do write.
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (end != word.data() + word.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // from_chars does not say which way it fell out: strtod does (huge for overflow, 0 or a
    // subnormal for underflow). The word is plain decimal here, so the C locale reads it the same.
    const std::string text(word);
    value = std::strtod(text.c_str(), nullptr);
    if (std::abs(value) >= 1) return std::nullopt;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<unsigned long long> ParseUnsigned64(std::string_view word) {
  unsigned long long value = 0;
  if (word.empty() || word.front() == '-') return std::nullopt;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

}  // namespace app
