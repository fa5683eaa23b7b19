// Rect: an axis-aligned rectangle (min corner + size) in whatever 2D space its owner says.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct Rect {
  Vec2 min{0, 0};
  Vec2 size{0, 0};

  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  // Edges included; a rect of zero width or height still contains points on its line.
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= max().x && p.y <= max().y;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
