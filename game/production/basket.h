// Basket: the container of sliced pieces beside a cutting arm. Its children are the pieces in
// arrival order (the last is the top); `inTheProcess` is the lock a welding arm takes on it.
#pragma once

#include "engine/core/component.h"

namespace game {

class Basket : public engine::Component {
 public:
  bool inTheProcess = false;  // set by the welding arm that chose it; no other arm chooses it then

  FL_COMPONENT(Basket, engine::Component, FL_FIELDS(inTheProcess), FL_OPS())
};

}  // namespace game
