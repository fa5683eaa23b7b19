// Unloading: an unloading area whose own transform is the pile. A player or helper that enters
// hands its stack over, item by item, to the area; the flags tell the cutting arm serving this
// pile that someone is unloading.
#pragma once

#include "engine/core/component.h"

namespace game {

class Unloading : public engine::Component {
 public:
  bool playerInArea = false;  // set on the player's entry, cleared on his exit
  bool helperInArea = false;  // one flag for all helpers: any helper leaving clears it

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  FL_COMPONENT(Unloading, engine::Component, FL_FIELDS(playerInArea, helperInArea), FL_OPS())
};

}  // namespace game
