// Rotation helpers with the engine's Euler convention (Z, then X, then Y).
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat AngleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  // An axis of almost no length has no direction, and dividing by it would give NaN or infinity.
  if (len < 1e-12f) return IdentityQuat();
  return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat Euler(Vec3 d) {
  return AngleAxis(d.y, kVec3Up) * AngleAxis(d.x, kVec3Right) * AngleAxis(d.z, kVec3Forward);
}

float WrapDegrees(float degrees) {
  float w = std::fmod(degrees, 360.0f);
  // fmod keeps the sign: -90 stays -90 and becomes 270 here. A tiny negative such as -1e-9 rounds
  // to exactly 360 when added, which the next line turns into 0.
  if (w < 0) w += 360.0f;
  if (w >= 360.0f) w -= 360.0f;
  return w;
}

Vec3 EulerAngles(const Quat& q) {
  // For R = Ry * Rx * Rz: R[1][2] = -sin(x), R[0][2] = sin(y)cos(x), R[2][2] = cos(y)cos(x),
  // R[1][0] = cos(x)sin(z), R[1][1] = cos(x)cos(z) (row, column). GLM indexes m[column][row].
  Mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };
  // Rounding can push the element slightly past 1, where asin gives NaN.
  float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999995f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {  // gimbal lock: put the whole turn into Y
    // With x at ±90, cos(x) is about 0, so both atan2 calls above would get two near-zero
    // arguments. With z fixed at 0, R[0][0] = cos(y) and R[2][0] = -sin(y), which gives y.
    z = 0;
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-9f) return IdentityQuat();
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  // `up` is parallel to `forward` or zero; world up replaces it unless `forward` is itself nearly
  // vertical, when +X does.
  if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? kVec3Up : kVec3Right, f);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  Mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence abs; the cap at 1 keeps acos in its domain.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return glm::degrees(2.0f * std::acos(d));
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle < 1e-6f) return to;
  // 90 degrees apart with a limit of 30 gives a fraction of 1/3; a limit beyond the angle stops at
  // `to`.
  return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegrees / angle)));
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
  Vec3 d = target - current;
  float len = glm::length(d);
  // Returning the target itself avoids overshoot and rounding residue, and the length test
  // prevents a division by zero.
  if (len <= maxDistance || len < 1e-9f) return target;
  return current + d / len * maxDistance;
}

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * Clamp01(t);
}

}  // namespace engine
