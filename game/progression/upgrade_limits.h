// The tops of the limited upgrades, shared by the purchases and the display that disables their
// buttons: a set's battery and panel computer levels and the number of helper workers.
#pragma once

#include "engine/scene/tuning.h"
#include "game/foundation/balance.h"
#include "game/production/charge_rules.h"

namespace game::upgrades {

// Battery and panel computer levels run 0, 1, 2; at 2 the button reads "MAX". Helper workers
// hired run 0 to 3; at 3 the button reads "MAX". Both tops are balance entries (no higher than
// these: the scene holds the models and helpers for them).
inline constexpr int kTopSetLevel = 2;
inline constexpr int kMaxHelpers = 3;

// Levels the display labels "LVL n" start at: a set's stored level 0 reads LVL 1.
inline constexpr int kSetLevelLabelOffset = 1;

inline bool SetLevelAtTop(const engine::Tuning& t, int level) {
  return level >= t.Int(balance::kTopSetLevel);
}
inline bool HelpersAtTop(const engine::Tuning& t, int hired) {
  return hired >= t.Int(balance::kMaxHelpers);
}

// The maximum charge that a battery or panel computer gets on reaching `level`, by the same
// mapping they apply at start-up (1, 2, 4).
constexpr float MaxChargeAt(int level) {
  return charge::MaxChargeForLevel(level);
}

}  // namespace game::upgrades
