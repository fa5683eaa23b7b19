// Numbers as the game's labels show them, read back: the money label's plain text ("12345.5"),
// the short format of prices and price tags ("950", "1.25K", "2.048M", "3B") and level labels
// ("LVL 3"). The bot reads its numbers off the screen, so it gets what the labels round to.
#pragma once

#include <optional>
#include <string_view>

namespace autoplay {

// The value of a plain or short-format number; nothing for any other text ("MAX", "", "NaN").
std::optional<double> ShownNumber(std::string_view text);
// The number of a level label ("LVL 3" gives 3); nothing for any other text.
std::optional<int> ShownLevel(std::string_view text);

}  // namespace autoplay
