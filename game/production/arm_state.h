// ArmState: the states of the arms' per-frame state machines, shared by the cutting arm and the
// welding arm. The numbers are part of the scene data (an arm's starting state), so keep them.
#pragma once

#include <cstdint>

#include "engine/core/reflection.h"

namespace game {

enum class ArmState : int32_t {
  None = 0,
  Idle = 1,
  MovingToTarget = 2,
  MovingToConveyor = 3,
  MovingToIdle = 4,
  CollectBegin = 5,
  Collecting = 6,
  CollectEnd = 7,
  Transport = 8,
  Drop = 9,
  GoingToIdle = 10,
  Cutting = 11,
  Wait = 12,  // a sequence or tween runs and writes the next state when it ends
};
FL_ENUM(ArmState, None, Idle, MovingToTarget, MovingToConveyor, MovingToIdle, CollectBegin,
        Collecting, CollectEnd, Transport, Drop, GoingToIdle, Cutting, Wait)

}  // namespace game
