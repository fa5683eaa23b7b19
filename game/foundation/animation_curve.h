// AnimationCurve: an editable float curve of keyframes, evaluated at a float position. Between
// two keys it is the cubic Hermite segment that their tangents give (outTangent of the left key,
// inTangent of the right); before the first and after the last key it holds that key's value.
// Tangents equal to a segment's slope make it a straight line.
#pragma once

#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace game {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at this key, value per unit of time
  float outTangent = 0;  // slope leaving this key
  FL_RECORD(Keyframe, FL_FIELDS(time, value, inTangent, outTangent))
};

struct AnimationCurve {
  std::vector<Keyframe> keys;  // ascending time

  // 0 with no keys.
  float Evaluate(float time) const;
  // Empty when every key is finite and the times ascend strictly, else what is wrong.
  std::string Check() const;
  // Keys at each (time, value) with the slopes of straight segments between them.
  static AnimationCurve Linear(const std::vector<std::pair<float, float>>& points);

  FL_RECORD(AnimationCurve, FL_FIELDS(keys))
};

}  // namespace game
