// ElementWorth: what one welded element adds to a dummy's two worth values, by the tag of the
// piece, from the balance: by default "Wood" 20 and 1, "Iron" 50 and 2, "Diamond" 100 and 3.
#pragma once

#include <optional>
#include <string_view>

#include "engine/scene/tuning.h"
#include "game/foundation/balance.h"
#include "game/foundation/item_kinds.h"

namespace game {

struct ElementWorth {
  int dummyworth;         // paid once, as the big money pickup
  int dummyelementworth;  // paid by every single money pickup
};

// Nothing for a piece of any other kind.
inline std::optional<ElementWorth> ElementWorthFor(const engine::Tuning& t,
                                                   std::string_view pieceTag) {
  const balance::WorthIds* ids = pieceTag == items::kWood      ? &balance::kWoodWorth
                                 : pieceTag == items::kIron    ? &balance::kIronWorth
                                 : pieceTag == items::kDiamond ? &balance::kDiamondWorth
                                                               : nullptr;
  if (!ids) return std::nullopt;
  return ElementWorth{t.Int(ids->dummy), t.Int(ids->element)};
}

}  // namespace game
