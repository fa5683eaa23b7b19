// UnlockGlide: the camera's glide share eased out, held and eased back; the joystick held by a
// full dead zone, so a finger kept down walks on once the view is back.
#include "game/ui/unlock_glide.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/camera.h"
#include "game/foundation/shared_instance.h"

namespace game {
namespace {

constexpr float kHeldDeadZone = 1;  // a deflection is at most 1 long: nothing gets through

// Cubic ease 3t² - 2t³ with zero slope at both ends, so the view starts and stops without a jerk:
// 0.25 gives 0.156, 0.5 gives 0.5.
float SmoothStep(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

UnlockGlide* UnlockGlide::Instance() {
  return SharedInstance<UnlockGlide>::Get();
}

void UnlockGlide::Awake() {
  SharedInstance<UnlockGlide>::Claim(*this);
}

void UnlockGlide::Show(engine::Vec3 at) {
  if (UnlockGlide* glide = Instance(); glide && glide->isActiveAndEnabled()) glide->Begin(at);
}

void UnlockGlide::Begin(engine::Vec3 at) {
  engine::Camera* camera = GetComponent<engine::Camera>();
  if (!camera || !camera->follow) return;
  camera->glideTo = at;
  // The dead zone is saved only when no glide runs. A restart would otherwise save the held value
  // 1, and Finish would leave the joystick dead.
  if (!gliding() && joystick) {
    heldDeadZone_ = joystick->deadZone;
    joystick->deadZone = kHeldDeadZone;
  }
  elapsed_ = 0;
  arrived_ = false;
}

// With the default times the share is 0.5 at 0.225 s, 1 from 0.45 s to 1.05 s, and 0.5 again at
// 1.275 s.
float UnlockGlide::Weight() const {
  const float t = static_cast<float>(elapsed_);
  if (t < outSeconds) return SmoothStep(t / outSeconds);
  if (t < outSeconds + holdSeconds) return 1;
  return 1 - SmoothStep((t - outSeconds - holdSeconds) / backSeconds);
}

void UnlockGlide::LateUpdate() {
  if (!gliding()) return;
  elapsed_ += engine().time().deltaTime;
  if (elapsed_ >= TotalSeconds()) {
    Finish();
    return;
  }
  if (engine::Camera* camera = GetComponent<engine::Camera>()) camera->glide = Weight();
  if (!arrived_ && elapsed_ >= outSeconds) {
    // Set before the event fires: a handler that calls Show clears the flag for its new glide, and
    // setting it afterwards would suppress that glide's arrival.
    arrived_ = true;
    onArrive.Invoke();
  }
}

void UnlockGlide::Finish() {
  // OnDisable calls this with no glide running too; without the guard it would overwrite the
  // joystick's dead zone with a stale heldDeadZone_.
  if (!gliding()) return;
  elapsed_ = -1;
  if (engine::Camera* camera = GetComponent<engine::Camera>()) camera->glide = 0;
  if (joystick) joystick->deadZone = heldDeadZone_;
}

std::string UnlockGlide::Validate() const {
  if (!GetComponent<engine::Camera>()) return "needs the Camera it moves on its object";
  // The test is negated so that NaN fails as well.
  if (!(outSeconds > 0 && holdSeconds >= 0 && backSeconds > 0))
    return "outSeconds and backSeconds must be positive, holdSeconds not negative";
  if (std::string e = onArrive.Validate("onArrive"); !e.empty()) return e;
  return {};
}

FL_REGISTER_COMPONENT(UnlockGlide)

}  // namespace game
