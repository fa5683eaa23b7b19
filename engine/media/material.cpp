// Material asset registration and load-time checks.
#include "engine/media/material.h"

#include "engine/media/asset_checks.h"

namespace engine {

// Registers the material and, on load, returns the first problem among its two colours and its
// smoothness, or an empty string.
FL_REGISTER_ASSET(Material)

std::string Material::OnLoaded() {
  if (std::string bad = CheckColor("color", color); !bad.empty()) return bad;
  if (std::string bad = CheckColor("emission", emission); !bad.empty()) return bad;
  // NaN fails both comparisons and is rejected.
  if (!(smoothness >= 0 && smoothness <= 1)) return "smoothness must be within 0..1";
  return {};
}

}  // namespace engine
