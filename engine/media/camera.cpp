// Camera registration and scene checks.
#include "engine/media/camera.h"

#include "engine/core/log.h"

namespace engine {

FL_REGISTER_COMPONENT(Camera)

std::string Camera::Validate() const {
  if (!(fieldOfView > 0 && fieldOfView < 180)) return Str("fieldOfView ", fieldOfView, " must be within (0, 180) degrees");
  if (!(nearClip > 0 && farClip > nearClip)) return Str("clip planes need 0 < nearClip < farClip (got ", nearClip, ", ", farClip, ")");
  if (orthographic && !(orthographicSize > 0)) return "orthographicSize must be positive";
  return {};
}

}  // namespace engine
