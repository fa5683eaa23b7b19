// The tags shared across subsystems: the player and helpers that triggers tell apart, and the
// three kinds of resource area.
#pragma once

#include <string_view>

namespace game::tags {

inline constexpr std::string_view kPlayer = "Player";
inline constexpr std::string_view kHelper = "Helper";

inline constexpr std::string_view kWoodArea = "WoodArea";
inline constexpr std::string_view kIronArea = "IronArea";
inline constexpr std::string_view kDiamondArea = "DiamondArea";

}  // namespace game::tags
