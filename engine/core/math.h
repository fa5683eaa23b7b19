// Vector and rotation types of the engine (GLM underneath) and the conventions they follow:
// world space is left-handed, +X right, +Y up, +Z forward; Euler angles are degrees applied
// Z, then X, then Y (rotation = Ry * Rx * Rz), read back in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

// RGBA, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Vec3 kVec3Up{0, 1, 0};
inline constexpr Vec3 kVec3Right{1, 0, 0};
inline constexpr Vec3 kVec3Forward{0, 0, 1};

inline Quat IdentityQuat() {
  return Quat(1, 0, 0, 0);
}

// Rotation of `degrees` about `axis` (normalised here). Positive angles about +Y turn +Z towards
// +X.
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation from Euler angles in degrees, applied Z, then X, then Y.
Quat Euler(Vec3 degrees);
// Euler angles (degrees, each in [0, 360)) whose Euler() gives `q`.
Vec3 EulerAngles(const Quat& q);
// Rotation whose +Z points along `forward` and whose +Y is as close to `up` as possible.
Quat LookRotation(Vec3 forward, Vec3 up = kVec3Up);
Quat Slerp(const Quat& a, const Quat& b, float t);
// Rotates `from` towards `to` by at most `maxDegrees`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Smallest angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
Vec3 Lerp(Vec3 a, Vec3 b, float t);     // t clamped to [0, 1]
float Clamp01(float v);
// Wraps an angle in degrees to [0, 360).
float WrapDegrees(float degrees);

}  // namespace engine
