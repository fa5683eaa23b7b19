// The kind tags of pile items and sliced pieces, and the row of the sliced-piece pool that holds
// each kind (rows 0 wood, 1 iron, 2 diamond).
#pragma once

#include <string_view>

namespace game::items {

inline constexpr std::string_view kWood = "Wood";
inline constexpr std::string_view kIron = "Iron";
inline constexpr std::string_view kDiamond = "Diamond";

// The sliced-piece row for an item's tag; -1 for any other tag.
constexpr int SlicedRow(std::string_view tag) {
  if (tag == kWood) return 0;
  if (tag == kIron) return 1;
  if (tag == kDiamond) return 2;
  return -1;
}

}  // namespace game::items
