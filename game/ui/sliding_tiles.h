// The sliding tiles of SceneEntry and SceneExit: where a tile stands on the target row, and the
// slide of tile i (0.4 s, linear, after i x 0.1 s).
#pragma once

#include <cstddef>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace game::tiles {

inline constexpr float kSlideTime = 0.4f;
inline constexpr float kSlideStagger = 0.1f;  // seconds between the starts of two tiles

// The tile's own local x, the target's local y and z.
inline engine::Vec3 OnTargetRow(const engine::Transform& tile, const engine::Transform& target) {
  const engine::Vec3 row = target.localPosition();
  return {tile.localPosition().x, row.y, row.z};
}

inline float SlideDelay(size_t index) {
  return static_cast<float>(index) * kSlideStagger;
}

}  // namespace game::tiles
