// Two-bone inverse kinematics: where the elbow goes so that a shoulder-elbow-hand chain of two
// fixed lengths ends on a target, bending towards a hint direction.
#pragma once

#include "engine/core/math.h"

namespace render {

struct TwoBonePose {
  engine::Vec3 shoulder, elbow, hand;
  engine::Vec3 bend;  // unit vector from the shoulder-hand line towards the elbow
  bool reached;       // false when the target is out of reach (the arm points at it, straight)
};

// The hand lands on `target` whenever |target - shoulder| lies within
// [|upper - lower|, upper + lower]; outside that the chain stretches (or folds) towards it.
TwoBonePose SolveTwoBone(engine::Vec3 shoulder, engine::Vec3 target, float upper, float lower,
                         engine::Vec3 bendHint);

// Shortest-arc rotation taking unit vector `from` onto unit vector `to`.
engine::Quat RotationBetween(engine::Vec3 from, engine::Vec3 to);

}  // namespace render
