// ElementWorth: what one welded element adds to a dummy's two worth values, by the tag of the
// piece: "Wood" 20 and 1, "Iron" 50 and 2, "Diamond" 100 and 3.
#pragma once

#include <optional>
#include <string_view>

#include "game/foundation/item_kinds.h"

namespace game {

struct ElementWorth {
  int dummyworth;         // paid once, as the big money pickup
  int dummyelementworth;  // paid by every single money pickup
};

// Nothing for a piece of any other kind.
constexpr std::optional<ElementWorth> ElementWorthFor(std::string_view pieceTag) {
  if (pieceTag == items::kWood) return ElementWorth{20, 1};
  if (pieceTag == items::kIron) return ElementWorth{50, 2};
  if (pieceTag == items::kDiamond) return ElementWorth{100, 3};
  return std::nullopt;
}

}  // namespace game
