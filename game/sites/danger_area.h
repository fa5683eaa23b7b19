// DangerArea: swings a helmet into place while the player is inside and back out when he leaves.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace game {

class DangerArea : public engine::Component {
 public:
  engine::Ref<engine::Transform> helmet;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  FL_COMPONENT(DangerArea, engine::Component, FL_FIELDS(helmet), FL_OPS())
};

}  // namespace game
