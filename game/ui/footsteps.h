// Footsteps: a step sound each `stride` metres the object walks over the floor, alternating
// two pitches so that left and right feet differ. A jump of more than `stride` in one frame (a
// placement, a restore) is no walk and sounds nothing. Sound only: no rule reads it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class Footsteps : public engine::Component {
 public:
  float stride = 1.4f;  // metres between two steps
  float lowPitch = 0.92f, highPitch = 1.06f;

  void Start() override;
  void LateUpdate() override;
  std::string Validate() const override;

  FL_COMPONENT(Footsteps, engine::Component, FL_FIELDS(stride, lowPitch, highPitch), FL_OPS())

 private:
  engine::Vec3 last_{};
  float walked_ = 0;
  bool left_ = true;
};

}  // namespace game
