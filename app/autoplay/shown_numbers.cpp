// Reading labels back into numbers.
#include "app/autoplay/shown_numbers.h"

#include <charconv>
#include <cmath>

namespace autoplay {

// Parses label text strictly: a number must come first, and what follows must be a known suffix or
// nothing. "1.25K" gives 1250, while "1.25k" and "5 K" give nothing.
std::optional<double> ShownNumber(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars accepts "nan" and "inf" without an error, so the finite test turns them away.
  if (error != std::errc() || stop == text.data() || !std::isfinite(value)) return std::nullopt;
  const std::string_view suffix(stop, static_cast<size_t>(end - stop));
  if (suffix.empty()) return value;
  if (suffix == "K") return value * 1e3;
  if (suffix == "M") return value * 1e6;
  if (suffix == "B") return value * 1e9;
  return std::nullopt;
}

std::optional<int> ShownLevel(std::string_view text) {
  constexpr std::string_view kPrefix = "LVL ";
  if (!text.starts_with(kPrefix)) return std::nullopt;
  text.remove_prefix(kPrefix.size());
  int level = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, level);
  // Digits must fill the rest, so "LVL 3x" gives nothing.
  if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
  return level;
}

}  // namespace autoplay
