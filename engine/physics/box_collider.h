// BoxCollider: a box of `size` (local units, full edge lengths) around the collider's centre.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  Vec3 size{1, 1, 1};

  ColliderShape WorldShape(Vec3 scale) const override;
  std::string Validate() const override;

  FL_COMPONENT(BoxCollider, Collider, FL_FIELDS(size), FL_OPS())
};

}  // namespace engine
