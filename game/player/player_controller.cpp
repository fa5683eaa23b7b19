// PlayerController: the movement step (velocity, turn, walk blend) and the speed read after it.
#include "game/player/player_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "game/foundation/progress_keys.h"

namespace game {
namespace {

constexpr int kTargetFrameRate = 60;
constexpr const char* kBlendParameter = "MovementBlend";
constexpr float kRadToDeg = 57.29577951308232f;

}  // namespace

void PlayerController::Awake() {
  instance = this;
}

void PlayerController::Start() {
  engine().time().targetFrameRate = kTargetFrameRate;
  _anima = GetComponentInChildren<engine::Animator>();
}

// The step uses the speed read at the end of the step before, so a speed purchase counts one
// step later. An absent key (a scene without the start-up writer of the defaults) reads its
// default 200, as it would after that writer ran.
void PlayerController::FixedUpdate() {
  moveRB();
  _moveSpeed = static_cast<float>(keys::GetOrDefault(engine().prefs(), speedKey_));
}

// The velocity scales with the step time as well as the speed: at full deflection it is
// 2 x speed x dt metres per second.
void PlayerController::moveRB() {
  const engine::Vec2 d = floatingJoystick ? floatingJoystick->Direction() : engine::Vec2(0, 0);
  const float m = glm::length(d);
  if (m <= joysticklimit || !floatingJoystick) {
    Stand();
    return;
  }
  floatingJoystick->snapX = false;
  floatingJoystick->snapY = false;
  const float angle = std::atan2(d.x, d.y) * kRadToDeg;  // 0 pushed up, positive to the right
  const float dt = engine().time().deltaTime;
  if (rb) rb->velocity = {2 * d.x * _moveSpeed * dt, 0, 2 * d.y * _moveSpeed * dt};
  if (angle != 0) Turn(angle, dt);
  blend = m + (blend - m) * std::clamp(lerpSpeed, 0.0f, 1.0f);
  if (_anima) _anima->SetFloat(kBlendParameter, blend);
}

// Standing still leaves `blend` alone, so the next push smooths from where the last one ended.
void PlayerController::Stand() {
  if (rb) rb->velocity = {0, 0, 0};
  if (_anima) _anima->SetFloat(kBlendParameter, 0);
}

void PlayerController::Turn(float angleDegrees, float dt) {
  const engine::Quat target = engine::Euler({0, angleDegrees, 0});
  transform().SetRotation(
      engine::Slerp(transform().rotation(), target, std::clamp(_rotSpeed * dt, 0.0f, 1.0f)));
}

FL_REGISTER_COMPONENT(PlayerController)

}  // namespace game
