// CarryItem: the three kinds of resource item that a carry stack takes, and the row of the
// carry pool that holds each kind (rows 0 wood, 1 iron, 2 diamond; row 3 is money).
#pragma once

namespace game {

enum class CarryItem { Wood = 0, Iron = 1, Diamond = 2 };

constexpr int PoolRow(CarryItem kind) {
  return static_cast<int>(kind);
}

}  // namespace game
