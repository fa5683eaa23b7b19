// CapsuleCollider: a capsule along local axis `direction` (0 X, 1 Y, 2 Z), `height` end to end
// and `radius`, around the collider's centre. The scale along the axis scales the height, the
// larger of the other two the radius.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  int direction() const { return direction_; }
  void SetDirection(int direction);

  ColliderShape WorldShape(Vec3 scale) const override;
  std::string Validate() const override;

  FL_COMPONENT(CapsuleCollider, Collider,
               FL_FIELD_AS(radius_, radius) FL_FIELD_AS(height_, height)
                   FL_FIELD_AS(direction_, direction),
               FL_OPS())

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
