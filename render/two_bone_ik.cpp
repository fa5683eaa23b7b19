// Law of cosines in the plane of shoulder, target and hint.
#include "render/two_bone_ik.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

using engine::Vec3;

// A unit vector perpendicular to `axis`, as close to `hint` as possible.
Vec3 PerpendicularTowards(Vec3 axis, Vec3 hint) {
  Vec3 p = hint - axis * glm::dot(hint, axis);
  if (glm::dot(p, p) < 1e-10f) {
    // Hint along the axis: any perpendicular will do; prefer world up, then world right.
    const Vec3 fallback = std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    p = fallback - axis * glm::dot(fallback, axis);
  }
  return glm::normalize(p);
}

}  // namespace

TwoBonePose SolveTwoBone(Vec3 shoulder, Vec3 target, float upper, float lower, Vec3 bendHint) {
  upper = std::max(upper, 1e-4f);
  lower = std::max(lower, 1e-4f);
  Vec3 toTarget = target - shoulder;
  float distance = glm::length(toTarget);
  const Vec3 dir =
      distance > 1e-6f ? toTarget / distance : PerpendicularTowards(bendHint, Vec3(0, 0, 1));
  const float minReach = std::abs(upper - lower), maxReach = upper + lower;
  const bool reached = distance >= minReach - 1e-4f && distance <= maxReach + 1e-4f;
  distance = std::clamp(distance, minReach, maxReach);

  const Vec3 bend = PerpendicularTowards(dir, bendHint);
  const float cosShoulder = std::clamp((upper * upper + distance * distance - lower * lower) /
                                           (2 * upper * std::max(distance, 1e-6f)),
                                       -1.0f, 1.0f);
  const float sinShoulder = std::sqrt(1 - cosShoulder * cosShoulder);
  TwoBonePose pose;
  pose.shoulder = shoulder;
  pose.elbow = shoulder + dir * (upper * cosShoulder) + bend * (upper * sinShoulder);
  pose.hand = shoulder + dir * distance;
  pose.bend = bend;
  pose.reached = reached;
  return pose;
}

engine::Quat RotationBetween(Vec3 from, Vec3 to) {
  const float d = glm::dot(from, to);
  if (d < -0.999999f) {
    // Opposite: half a turn about any axis perpendicular to `from`.
    const Vec3 axis = PerpendicularTowards(from, Vec3(0, 0, 1));
    return engine::Quat(0, axis.x, axis.y, axis.z);
  }
  const Vec3 c = glm::cross(from, to);
  return glm::normalize(engine::Quat(1 + d, c.x, c.y, c.z));
}

}  // namespace render
