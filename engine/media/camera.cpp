// Camera registration and scene checks.
#include "engine/media/camera.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

// Places the view and projects world points through it. The bounds clamp feeds the projection, so
// screen positions follow the clamped view and not the raw transform. Clip planes and field of
// view are limited again while projecting, so values changed after validation still give a usable
// matrix.
FL_REGISTER_COMPONENT(Camera)

Vec3 Camera::ViewPosition(float aspect) const {
  Vec3 p = KeptInBounds(transform().position());
  if (floorLeft <= floorRight) p = KeptOnFloor(p, aspect);
  if (!follow) return p;
  p = KeptAroundFollow(p, aspect);
  if (!(glide > 0)) return p;
  Vec3 away = transform().position() + glideTo - follow->transform().position();
  away.y = transform().position().y;
  away = KeptInBounds(away);
  if (floorLeft <= floorRight) away = KeptOnFloor(away, aspect);
  return p + (away - p) * std::min(glide, 1.0f);
}

Vec3 Camera::KeptInBounds(Vec3 at) const {
  for (int axis = 0; axis < 3; ++axis)
    if (boundsMin[axis] <= boundsMax[axis])
      at[axis] = std::clamp(at[axis], boundsMin[axis], boundsMax[axis]);
  return at;
}

Mat4 Camera::Projection(float aspect) const {
  const float a = std::max(aspect, 1e-4f);
  const float nearZ = std::max(nearClip, 1e-4f), farZ = std::max(farClip, nearZ * 1.001f);
  if (orthographic)
    return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                      orthographicSize, nearZ, farZ);
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), a, nearZ, farZ);
}

Mat4 Camera::EyeFrom(Vec3 at) const {
  // The renderer's view: +Z forward, +Y up, mirrored into GL's right-handed eye space.
  const Mat4 pose = glm::translate(Mat4(1), at) * glm::mat4_cast(transform().rotation());
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(pose);
}

// The half-width is taken where the view's centre line meets the ground: the top of a tilted
// view reaches wider and the bottom narrower, and the middle is where the player is watched.
Vec3 Camera::KeptOnFloor(Vec3 at, float aspect) const {
  float halfWidth = orthographicSize * aspect;
  if (!orthographic) {
    const Vec3 forward = transform().rotation() * Vec3(0, 0, 1);
    if (forward.y > -1e-4f || at.y <= 0) return at;
    const float depth = at.y / -forward.y;
    halfWidth = depth * std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f) *
                std::max(aspect, 1e-4f);
  }
  const float lo = floorLeft + halfWidth, hi = floorRight - halfWidth;
  at.x = lo <= hi ? std::clamp(at.x, lo, hi) : (floorLeft + floorRight) * 0.5f;
  return at;
}

// Sideways the camera slides along its own right axis, which moves the followed point across
// the view without changing its depth; up and down it slides along its forward axis laid flat,
// solved in closed form for the depth that changes with it.
Vec3 Camera::KeptAroundFollow(Vec3 at, float aspect) const {
  const Vec3 target = follow->transform().position() + Vec3(0, followHeight, 0);
  const float limit = 1 - 2 * std::clamp(followMargin, 0.0f, 0.49f);  // in clip units
  const float a = std::max(aspect, 1e-4f);
  const float focal =
      orthographic ? 1 / orthographicSize
                   : 1 / std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
  const Quat rotation = transform().rotation();

  Vec4 eye = EyeFrom(at) * Vec4(target, 1);
  const float depth = -eye.z;
  if (!orthographic && depth <= nearClip) return at;
  const float halfX = limit * a * (orthographic ? 1 : depth) / focal;
  if (std::abs(eye.x) > halfX)
    at += rotation * Vec3(1, 0, 0) * (eye.x - std::copysign(halfX, eye.x));

  Vec3 flat = rotation * Vec3(0, 0, 1);
  flat.y = 0;
  if (glm::length(flat) < 1e-4f) return at;
  flat = glm::normalize(flat);
  eye = EyeFrom(at) * Vec4(target, 1);
  const Vec3 step = Mat3(EyeFrom(at)) * flat;  // eye-space change per metre of slide, negated
  const float ndcY = orthographic ? eye.y * focal : eye.y * focal / -eye.z;
  if (std::abs(ndcY) <= limit) return at;
  const float sign = ndcY > 0 ? 1.0f : -1.0f;
  const float num =
      orthographic ? eye.y - sign * limit / focal : eye.y * focal + sign * limit * eye.z;
  const float den = orthographic ? step.y : step.y * focal + sign * limit * step.z;
  if (std::abs(den) > 1e-6f) at += flat * (num / den);
  return at;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screen) const {
  const float aspect = std::max(screen.x / std::max(screen.y, 1.0f), 1e-4f);
  const Vec4 eye = EyeFrom(ViewPosition(aspect)) * Vec4(world, 1);
  const Vec4 clip = Projection(aspect) * eye;
  const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
  return {(clip.x / w * 0.5f + 0.5f) * screen.x, (clip.y / w * 0.5f + 0.5f) * screen.y, -eye.z};
}

const Camera* Camera::Main(const Engine& engine) {
  // Walked in place: a pickup's feedback asks for it, and a list made per call would allocate.
  const Camera* main = nullptr;
  engine.ForEachObjectOfType<Camera>([&main](const Camera& c) {
    if (!main && c.enabled()) main = &c;
  });
  return main;
}

std::string Camera::Validate() const {
  if (!(fieldOfView > 0 && fieldOfView < 180))
    return Str("fieldOfView ", fieldOfView, " must be within (0, 180) degrees");
  if (!(nearClip > 0 && farClip > nearClip))
    return Str("clip planes need 0 < nearClip < farClip (got ", nearClip, ", ", farClip, ")");
  if (orthographic && !(orthographicSize > 0)) return "orthographicSize must be positive";
  if (!(followMargin >= 0 && followMargin < 0.5f))
    return Str("followMargin ", followMargin, " must be within [0, 0.5) of the window");
  return {};
}

}  // namespace engine
