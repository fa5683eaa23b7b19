// Doors: holds a door open (animation bool "inRoom") while the player stands in the doorway.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class Doors : public engine::Component {
 public:
  bool inRoom = false;  // in step with the animator's bool of the same name

  void Start() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  FL_COMPONENT(Doors, engine::Component, FL_FIELDS(dooranimator, inRoom), FL_OPS())

 private:
  engine::Ref<engine::Animator> dooranimator;  // found before the first frame on the door's object

  void SetInRoom(bool value);
};

}  // namespace game
