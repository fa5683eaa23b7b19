// Light registration and its checks.
#include "engine/media/light.h"

#include "engine/media/asset_checks.h"

namespace engine {

// Registers the light and checks its three colours before its intensity, returning the first
// problem found.
FL_REGISTER_COMPONENT(Light)

std::string Light::Validate() const {
  if (std::string bad = CheckColor("color", color); !bad.empty()) return bad;
  if (std::string bad = CheckColor("ambientSky", ambientSky); !bad.empty()) return bad;
  if (std::string bad = CheckColor("ambientGround", ambientGround); !bad.empty()) return bad;
  // The negated comparison also rejects NaN, which `intensity < 0` would let through.
  if (!(intensity >= 0)) return "intensity must be 0 or more";
  return {};
}

}  // namespace engine
