// CameraController: the follow step, in LateUpdate so that it sees the character's final place.
#include "game/player/camera_controller.h"

#include "engine/core/transform.h"

namespace game {
namespace {

constexpr float kBackDistance = 20;  // metres behind the character along -Z

}  // namespace

// Only X and Z follow; the camera's own height and rotation stay as they are.
void CameraController::LateUpdate() {
  if (!Player) return;
  const engine::Vec3 at = Player->transform().position();
  transform().SetPosition({at.x, transform().position().y, at.z - kBackDistance});
}

FL_REGISTER_COMPONENT(CameraController)

}  // namespace game
