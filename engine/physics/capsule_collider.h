// CapsuleCollider: a capsule along local axis `direction` (0 X, 1 Y, 2 Z), `height` end to end
// and `radius`, around the collider's centre. The scale along the axis scales the height, the
// larger of the other two the radius.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  ColliderShape WorldShape(Vec3 scale) const override;
  std::string Validate() const override;

  FL_COMPONENT(CapsuleCollider, Collider, FL_FIELDS(radius, height, direction), FL_OPS())
};

}  // namespace engine
