// BoxCollider geometry.
#include "engine/physics/box_collider.h"

#include <cmath>

namespace engine {

// Scales a box's local edge lengths into world half extents, and reports negative sizes as an
// error text.
FL_REGISTER_COMPONENT(BoxCollider)

ColliderShape BoxCollider::WorldShape(Vec3 scale) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  // The abs drops a mirroring sign: size 2 at scale -3 gives 3.
  s.halfExtents = glm::abs(size * scale) * 0.5f;
  return s;
}

std::string BoxCollider::Validate() const {
  if (size.x < 0 || size.y < 0 || size.z < 0) return "BoxCollider.size must not be negative";
  return {};
}

}  // namespace engine
