// CapsuleCollider geometry.
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Turns radius, height and direction into a world capsule; a setter that changes a value wakes a
// resting collider, so the next physics step reads WorldShape again.
FL_REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  GeometryChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (height == height_) return;
  height_ = height;
  GeometryChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  if (direction == direction_) return;
  direction_ = direction;
  GeometryChanged();
}

ColliderShape CapsuleCollider::WorldShape(Vec3 scale) const {
  // Directions that Validate rejects fall back to Y, keeping the a[axis] lookups in range.
  const int axis = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
  const Vec3 a = glm::abs(scale);
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.axis = axis;
  // The modulo picks the two axes across the capsule: axis 2 gives 0 and 1, so radius 0.5 at scale
  // (1, 2, 3) becomes 1.
  s.radius = std::abs(radius_) * std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
  // A capsule shorter than its diameter is a sphere.
  s.height = std::max(std::abs(height_) * a[axis], 2 * s.radius);
  return s;
}

std::string CapsuleCollider::Validate() const {
  if (direction_ < 0 || direction_ > 2)
    return "CapsuleCollider.direction must be 0 (X), 1 (Y) or 2 (Z)";
  if (radius_ < 0 || height_ < 0) return "CapsuleCollider.radius and height must not be negative";
  return {};
}

}  // namespace engine
