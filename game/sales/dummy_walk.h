// The walk of a finished dummy to its platform's walk target: its duration by the layout and the
// tag of the platform's root, and the trigger fired on arrival. In the mirrored layout
// platform 3 is the nearest, in the normal layout platform 1.
#pragma once

#include <optional>
#include <string_view>

#include "game/sales/dummy_hierarchy.h"

namespace game::walk {

// Seconds of the linear walk; nothing for a root of any other tag (the dummy does not walk).
constexpr std::optional<float> WalkSeconds(bool mirrored, std::string_view rootTag) {
  if (rootTag == hierarchy::kRoot1Tag) return mirrored ? 3.0f : 1.0f;
  if (rootTag == hierarchy::kRoot2Tag) return 2.0f;
  if (rootTag == hierarchy::kRoot3Tag) return mirrored ? 1.0f : 3.0f;
  return std::nullopt;
}

constexpr const char* ArrivalTrigger(bool mirrored) {
  return mirrored ? "Idle2" : "Idle";
}

// From the walk target onto the platform: to the root's position plus this offset, linear.
inline constexpr float kStepUpSeconds = 3;
constexpr float StepUpX(bool mirrored) {
  return mirrored ? 2.0f : -2.0f;
}
inline constexpr float kStepUpY = 2;

}  // namespace game::walk
