// ArmRig registration and scene checks.
#include "engine/media/arm_rig.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

// Refuses arm dimensions that are not usable numbers; the first failed check supplies the message
// and an empty string means all passed.
FL_REGISTER_COMPONENT(ArmRig)

std::string ArmRig::Validate() const {
  // Negating the whole test makes NaN fail too.
  if (!(upperLength > 0 && lowerLength > 0 && std::isfinite(upperLength) &&
        std::isfinite(lowerLength)))
    return Str("upperLength and lowerLength must be positive (got ", upperLength, ", ", lowerLength,
               ")");
  if (!(thickness >= 0 && std::isfinite(thickness))) return "thickness must be 0 or more";
  // This compares squared length, so a hint shorter than 0.0001 counts as zero.
  if (!(std::isfinite(bendHint.x) && std::isfinite(bendHint.y) && std::isfinite(bendHint.z)) ||
      glm::dot(bendHint, bendHint) < 1e-8f)
    return "bendHint must be a non-zero direction";
  return {};
}

}  // namespace engine
