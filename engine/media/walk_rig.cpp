// WalkRig: speed from the position change of each frame, phase from the distance covered.
#include "engine/media/walk_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace engine {

FL_REGISTER_COMPONENT(WalkRig)

float WalkRig::amount() const {
  return fullSpeed > 0 ? std::clamp(speed_ / fullSpeed, 0.0f, 1.0f) : 0.0f;
}

void WalkRig::OnEnable() {
  hasLast_ = false;
}

void WalkRig::LateUpdate() {
  const Vec3 now = transform().position();
  const float dt = engine().time().deltaTime;
  if (!hasLast_ || dt <= 0) {
    lastPosition_ = now;
    hasLast_ = true;
    return;
  }
  const Vec2 step(now.x - lastPosition_.x, now.z - lastPosition_.z);
  lastPosition_ = now;
  float measured = glm::length(step) / dt;
  if (!std::isfinite(measured) || measured > kMaxWalkSpeed) measured = 0;
  // Exponential smoothing with a 0.1 s time constant, independent of the frame rate.
  speed_ += (measured - speed_) * (1 - std::exp(-dt / 0.1f));
  if (strideLength > 0 && measured > 0)
    phase_ = std::fmod(phase_ + measured * dt / strideLength, 1.0f);
}

std::string WalkRig::Validate() const {
  if (!(strideLength > 0)) return "strideLength must be positive";
  if (!(fullSpeed > 0)) return "fullSpeed must be positive";
  if (!(bobHeight >= 0 && swingDegrees >= 0 && shadowRadius >= 0))
    return "bobHeight, swingDegrees and shadowRadius must be 0 or more";
  return {};
}

}  // namespace engine
