// CapsuleCollider geometry.
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Scales a capsule into world units, tolerating the bad values that Validate reports.
FL_REGISTER_COMPONENT(CapsuleCollider)

ColliderShape CapsuleCollider::WorldShape(Vec3 scale) const {
  // Any other direction falls back to Y, which keeps the indexing below within 0 to 2.
  const int axis = direction >= 0 && direction <= 2 ? direction : 1;
  const Vec3 a = glm::abs(scale);
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.axis = axis;
  // The modulo picks the two axes across the capsule: for axis 2, 0 and 1.
  s.radius = std::abs(radius) * std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
  // A capsule shorter than its diameter is a sphere.
  s.height = std::max(std::abs(height) * a[axis], 2 * s.radius);
  return s;
}

std::string CapsuleCollider::Validate() const {
  if (direction < 0 || direction > 2)
    return "CapsuleCollider.direction must be 0 (X), 1 (Y) or 2 (Z)";
  if (radius < 0 || height < 0) return "CapsuleCollider.radius and height must not be negative";
  return {};
}

}  // namespace engine
