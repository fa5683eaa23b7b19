// BoxCollider: a box of `size` (local units, full edge lengths) around the collider's centre.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  Vec3 size() const { return size_; }
  void SetSize(Vec3 size);

  ColliderShape WorldShape(Vec3 scale) const override;
  std::string Validate() const override;

  FL_COMPONENT(BoxCollider, Collider, FL_FIELD_AS(size_, size), FL_OPS())

 private:
  Vec3 size_{1, 1, 1};
};

}  // namespace engine
