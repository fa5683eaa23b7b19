// AnimationCurve evaluation: clamped ends, cubic Hermite segments.
#include "game/foundation/animation_curve.h"

#include <cmath>

#include "engine/core/log.h"

namespace game {

// Evaluates a keyframed float curve, checks its keys and builds straight-line ones. Evaluate
// settles the ends first, then finds the two keys around the time and blends them; it relies on
// the ascending order that Check reports on, without calling it. Linear only chooses tangents, so
// its curves run through the same cubic.
float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  size_t i = 1;
  while (keys[i].time < time) ++i;  // the last key's time is beyond `time`, so this stops
  const Keyframe& a = keys[i - 1];
  const Keyframe& b = keys[i];
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so span converts them to slopes over s. Keys (0, 0) and
  // (2, 4) with slope 2 give 0 + 0.5 + 2 - 0.5 = 2 at time 1.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

std::string AnimationCurve::Check() const {
  for (size_t i = 0; i < keys.size(); ++i) {
    const Keyframe& k = keys[i];
    if (!std::isfinite(k.time) || !std::isfinite(k.value) || !std::isfinite(k.inTangent) ||
        !std::isfinite(k.outTangent))
      return engine::Str("keys[", i, "] is not finite");
    if (i > 0 && k.time <= keys[i - 1].time)
      return engine::Str("keys[", i, "].time ", k.time, " does not come after ", keys[i - 1].time);
  }
  return {};
}

AnimationCurve AnimationCurve::Linear(const std::vector<std::pair<float, float>>& points) {
  AnimationCurve curve;
  for (const auto& [time, value] : points) curve.keys.push_back({time, value, 0, 0});
  for (size_t i = 1; i < curve.keys.size(); ++i) {
    Keyframe& a = curve.keys[i - 1];
    Keyframe& b = curve.keys[i];
    // Equal times get slope 0 instead of a division by zero.
    const float slope = b.time > a.time ? (b.value - a.value) / (b.time - a.time) : 0;
    a.outTangent = slope;
    b.inTangent = slope;
  }
  return curve;
}

}  // namespace game
