// The rules that batteries, panel computers and their generators share: the maximum charge by
// stored level, the charge bar's scale and the one-second dwell. Charges
// are 32-bit floats changed by fixed amounts per frame or event, never scaled by the frame time.
#pragma once

#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/image.h"

namespace game::charge {

// The charging amounts and an arm cycle's cost are balance entries (game/foundation/balance.h).

inline constexpr float kDwellSeconds = 1;     // in the volume before the player is placed
inline constexpr float kHoldLimit = 0.95f;    // the player's joysticklimit while placed
inline constexpr float kGlideSeconds = 0.5f;  // the move onto the charging spot
inline constexpr float kBarSeconds = 1;       // each frame's bar tween: the bar lags about 1 s

// Stored level 0, 1, 2 gives maximum 1, 2, 4; any other level 0 (the owner then stops set-up).
constexpr float MaxChargeForLevel(int level) {
  switch (level) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 4;
    default:
      return 0;
  }
}

// The bar's Y scale per unit of charge, so that a full bar has scale 1; 0 for a maximum other
// than 1, 2 or 4, whose bar is not updated.
constexpr float BarFactor(float maxCharge) {
  if (maxCharge == 1) return 1;
  if (maxCharge == 2) return 0.5f;
  if (maxCharge == 4) return 0.25f;
  return 0;
}

// The player's facing at the charging spot: the set-2 generators (tagged "terspanel") stand
// mirrored, so the player turns the other way there.
inline constexpr std::string_view kMirroredGeneratorTag = "terspanel";
inline engine::Vec3 PlacedFacing(std::string_view generatorTag) {
  return {0, generatorTag == kMirroredGeneratorTag ? 90.0f : -90.0f, 0};
}

// The generators' dwell timer (their waitSecond): adds `frameTime` to `delayTimer`; true once
// it has reached `moveDelay` (the fill is then left as it was), else shows the fraction on
// `fill` and returns false.
inline bool WaitSecond(float& delayTimer, engine::Image* fill, float moveDelay, float frameTime) {
  delayTimer += frameTime;
  if (delayTimer >= moveDelay) return true;
  if (fill) fill->fillAmount = delayTimer / moveDelay;
  return false;
}

}  // namespace game::charge
