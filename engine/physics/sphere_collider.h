// SphereCollider: a sphere of `radius` (local units) around the collider's centre; the largest
// axis of the object's scale scales it.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

  ColliderShape WorldShape(Vec3 scale) const override;
  std::string Validate() const override;

  FL_COMPONENT(SphereCollider, Collider, FL_FIELD_AS(radius_, radius), FL_OPS())

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
