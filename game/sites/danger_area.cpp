// DangerArea: one-second local rotations of the helmet on the player's entry and exit. A new
// tween starts on every entry and exit without stopping a running one.
#include "game/sites/danger_area.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/tween/transform_tweens.h"
#include "game/foundation/tags.h"

namespace game {
namespace {

constexpr engine::Vec3 kWorn{0, 0, 0};  // local Euler degrees
constexpr engine::Vec3 kRaised{-90, 0, 0};
constexpr float kSwingSeconds = 1;

}  // namespace

void DangerArea::OnTriggerEnter(engine::Collider& other) {
  if (helmet && other.gameObject().CompareTag(tags::kPlayer))
    engine::tween::RotateLocal(*helmet, kWorn, kSwingSeconds);
}

void DangerArea::OnTriggerExit(engine::Collider& other) {
  if (helmet && other.gameObject().CompareTag(tags::kPlayer))
    engine::tween::RotateLocal(*helmet, kRaised, kSwingSeconds);
}

FL_REGISTER_COMPONENT(DangerArea)

}  // namespace game
