// Dedector: the catcher of the simple catching arm. A wood item that touches the empty catcher
// raises `isCatched`; the arm clears it when it has caught.
#pragma once

#include "engine/core/component.h"

namespace game {

class Dedector : public engine::Component {
 public:
  bool isCatched = false;

  void OnTriggerEnter(engine::Collider& other) override;

  FL_COMPONENT(Dedector, engine::Component, FL_FIELDS(isCatched), FL_OPS())
};

}  // namespace game
