// The tags that the site triggers tell their visitors apart by, and the tags of the three kinds
// of resource area.
#pragma once

#include <string_view>

namespace game::tags {

inline constexpr std::string_view kPlayer = "Player";
inline constexpr std::string_view kHelper = "Helper";

inline constexpr std::string_view kWoodArea = "WoodArea";
inline constexpr std::string_view kIronArea = "IronArea";
inline constexpr std::string_view kDiamondArea = "DiamondArea";

}  // namespace game::tags
