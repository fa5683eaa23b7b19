// BoxCollider geometry.
#include "engine/physics/box_collider.h"

#include <cmath>

namespace engine {

// Supplies a box's world geometry to the physics step; a changed size wakes a resting collider.
FL_REGISTER_COMPONENT(BoxCollider)

void BoxCollider::SetSize(Vec3 size) {
  if (size == size_) return;
  size_ = size;
  GeometryChanged();
}

ColliderShape BoxCollider::WorldShape(Vec3 scale) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  // Abs keeps mirrored scales positive: size 2 at scale -3 gives half extent 3.
  s.halfExtents = glm::abs(size_ * scale) * 0.5f;
  return s;
}

std::string BoxCollider::Validate() const {
  if (size_.x < 0 || size_.y < 0 || size_.z < 0) return "BoxCollider.size must not be negative";
  return {};
}

}  // namespace engine
