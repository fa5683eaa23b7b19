/*
 * Holds the table that pairs each record name with its save and restore functions; being static,
 * it outlives the span handed to callers.
 */
#include "game/persistence/world_parts.h"

#include <array>

namespace game::persistence {

std::span<const WorldPart> WorldParts() {
  static constexpr std::array<WorldPart, 5> kParts{{
      {"world.charges", SaveCharges, RestoreCharges},
      {"world.stock", SaveStock, RestoreStock},
      {"world.carried", SaveCarried, RestoreCarried},
      {"world.dummies", SaveDummies, RestoreDummies},
      {kMoneyRecord, SaveMoney, RestoreMoney},
  }};
  return kParts;
}

}  // namespace game::persistence
