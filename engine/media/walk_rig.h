// WalkRig: a procedural walk for a character. In LateUpdate (after navigation and tweens moved
// it) it measures how fast the object travels over the ground and advances a stride phase by
// the distance covered; the renderer swings the limbs and bobs the body from speed and phase.
// The listed limbs swing about their own local X axis, so each limb object sits on its joint
// (hip, shoulder) with its mesh hanging below. A model character (a Renderer with a model on the
// object or below it) takes its speed and phase for the model's walk and run clips instead.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class WalkRig final : public Component {
 public:
  std::vector<Ref<Transform>> leftLimbs;   // left leg, right arm: swing forward first
  std::vector<Ref<Transform>> rightLimbs;  // right leg, left arm: opposite phase
  Ref<Transform> body;                     // bobs up twice per stride; null: no bob
  float strideLength = 1.2f;               // metres travelled per full cycle (two steps)
  float swingDegrees = 35;                 // limb swing amplitude at fullSpeed
  float bobHeight = 0.06f;                 // metres at fullSpeed
  float fullSpeed = 3;                     // m/s at which swing and bob reach their amplitude
  float shadowRadius = 0.45f;              // the blob shadow under the character, metres; 0: none
  // Where the character's load goes (the item column on its back): while it has an active
  // child, a model character layers its "Carry" clip over the walk. Null: never carries.
  Ref<Transform> carrySlot;

  // Horizontal speed, m/s, smoothed over about a tenth of a second (a teleport is not a walk:
  // moves faster than kMaxWalkSpeed count as standing still).
  float speed() const { return speed_; }
  // 0..1 through the stride cycle.
  float phase() const { return phase_; }
  // 0..1: how far into the walk the character is (speed over fullSpeed, clamped).
  float amount() const;
  static constexpr float kMaxWalkSpeed = 20;

  void OnEnable() override;
  void LateUpdate() override;
  std::string Validate() const override;

  FL_COMPONENT(WalkRig, Component,
               FL_FIELDS(leftLimbs, rightLimbs, body, strideLength, swingDegrees, bobHeight,
                         fullSpeed, shadowRadius, carrySlot),
               FL_OPS())

 private:
  Vec3 lastPosition_{0, 0, 0};
  bool hasLast_ = false;
  float speed_ = 0;
  float phase_ = 0;
};

}  // namespace engine
