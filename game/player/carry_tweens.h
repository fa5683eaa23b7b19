// SettleCarryTweens: finishes the pickup of a carried item before it is unloaded.
#pragma once

#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"

namespace game {

// An item taken off a stack while it is still sliding out of its area or jumping onto the back
// would otherwise be pulled back by that tween's end (the slide's completion re-parents it onto
// the back and counts it). Completing its tweens lands and counts it first; the landing jump
// that the completion starts is then dropped, so the unloading jump alone moves the item.
inline void SettleCarryTweens(engine::Transform& item) {
  engine::tween::Kill(item, true);
  engine::tween::Kill(item, false);
}

}  // namespace game
