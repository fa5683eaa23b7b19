// Camera registration and scene checks.
#include "engine/media/camera.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

FL_REGISTER_COMPONENT(Camera)

Vec3 Camera::ViewPosition() const {
  Vec3 p = transform().position();
  for (int axis = 0; axis < 3; ++axis)
    if (boundsMin[axis] <= boundsMax[axis])
      p[axis] = std::clamp(p[axis], boundsMin[axis], boundsMax[axis]);
  return p;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screen) const {
  // The renderer's view: +Z forward, +Y up, mirrored into GL's right-handed eye space.
  const Mat4 pose =
      glm::translate(Mat4(1), ViewPosition()) * glm::mat4_cast(transform().rotation());
  const Vec4 eye = glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(pose) * Vec4(world, 1);
  const float aspect = std::max(screen.x / std::max(screen.y, 1.0f), 1e-4f);
  const float nearZ = std::max(nearClip, 1e-4f), farZ = std::max(farClip, nearZ * 1.001f);
  const Mat4 projection =
      orthographic ? glm::ortho(-orthographicSize * aspect, orthographicSize * aspect,
                                -orthographicSize, orthographicSize, nearZ, farZ)
                   : glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect,
                                      nearZ, farZ);
  const Vec4 clip = projection * eye;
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
  return {};
}

}  // namespace engine
