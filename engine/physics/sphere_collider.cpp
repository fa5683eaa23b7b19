// SphereCollider geometry.
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Keeps a sphere's local radius and derives its world shape from the object's scale, calling
// GeometryChanged only when the radius differs.
FL_REGISTER_COMPONENT(SphereCollider)

void SphereCollider::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  GeometryChanged();
}

ColliderShape SphereCollider::WorldShape(Vec3 scale) const {
  Vec3 a = glm::abs(scale);
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  // Absolute values keep mirrored scales positive: radius 0.5 at scale (1, -3, 2) gives 1.5.
  s.radius = std::abs(radius_) * std::max({a.x, a.y, a.z});
  return s;
}

std::string SphereCollider::Validate() const {
  if (radius_ < 0) return "SphereCollider.radius must not be negative";
  return {};
}

}  // namespace engine
