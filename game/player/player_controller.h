// PlayerController: turns the floating joystick's deflection into the character's velocity and
// a turn towards the pushed direction, every physics step, and feeds the walk blend. The speed
// comes from the stored "PlayerSpeed"; generators and the upgrade zone raise joysticklimit to
// hold the character still.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/floating_joystick.h"
#include "game/foundation/progress_keys.h"

namespace game {

class PlayerController : public engine::Component {
 public:
  // The character moves only while the deflection's length is above this (0.95 in a generator
  // or the upgrade zone, 0 elsewhere).
  float joysticklimit = 0;
  // The controller created last; set at creation without any check for a second one.
  static inline engine::Ref<PlayerController> instance;
  float _moveSpeed = 100;  // replaced by the stored "PlayerSpeed" after every physics step
  float _rotSpeed = 13;    // turn rate: slerp factor per second
  float lerpSpeed = 0.2f;  // share of the previous blend kept in each new one
  engine::Ref<engine::FloatingJoystick> floatingJoystick;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Animator> _anima;  // found before the first frame

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  // The value last sent to "MovementBlend" while moving (standing still sends 0 and keeps it).
  float currentBlend() const { return blend; }

  FL_COMPONENT(PlayerController, engine::Component,
               FL_FIELDS(joysticklimit, _moveSpeed, _rotSpeed, lerpSpeed, floatingJoystick, rb,
                         _anima, blend),
               FL_OPS())

 private:
  void moveRB();
  void Stand();
  void Turn(float angleDegrees, float dt);

  float blend = 0;
  keys::ResolvedKey<keys::IntKey> speedKey_{keys::kPlayerSpeed};  // read every physics step
};

}  // namespace game
