// Incremental: one upgrade row of EconomyManager (its buy button, its price curve over the
// level, which upgrade it is, its level), and IncrementalType, the upgrades there are.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/ui/button.h"
#include "game/foundation/animation_curve.h"

namespace game {

enum class IncrementalType { Income = 0 };
FL_ENUM(IncrementalType, Income)

struct Incremental {
  engine::Ref<engine::Button> btn;
  AnimationCurve increaseGraphic;  // price by level
  IncrementalType type = IncrementalType::Income;
  int level = 0;

  FL_RECORD(Incremental, FL_FIELDS(btn, increaseGraphic, type, level))
};

}  // namespace game
