// Camera registration and scene checks.
#include "engine/media/camera.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

FL_REGISTER_COMPONENT(Camera)

Vec3 Camera::ViewPosition() const {
  Vec3 p = transform().position();
  for (int axis = 0; axis < 3; ++axis)
    if (boundsMin[axis] <= boundsMax[axis]) p[axis] = std::clamp(p[axis], boundsMin[axis], boundsMax[axis]);
  return p;
}

std::string Camera::Validate() const {
  if (!(fieldOfView > 0 && fieldOfView < 180)) return Str("fieldOfView ", fieldOfView, " must be within (0, 180) degrees");
  if (!(nearClip > 0 && farClip > nearClip)) return Str("clip planes need 0 < nearClip < farClip (got ", nearClip, ", ", farClip, ")");
  if (orthographic && !(orthographicSize > 0)) return "orthographicSize must be positive";
  return {};
}

}  // namespace engine
