// CameraController: keeps the camera 20 units back along -Z from the character, after every
// per-frame update, at whatever height and angle the scene gives it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace game {

class CameraController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Player;

  void LateUpdate() override;

  FL_COMPONENT(CameraController, engine::Component, FL_FIELDS(Player), FL_OPS())
};

}  // namespace game
