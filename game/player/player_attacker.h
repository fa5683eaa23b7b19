// PlayerAttacker: a component with no behaviour; its handlers before the first frame, every
// frame and on trigger entry do nothing.
#pragma once

#include "engine/core/component.h"

namespace game {

class PlayerAttacker : public engine::Component {
 public:
  FL_COMPONENT(PlayerAttacker, engine::Component, FL_FIELDS(), FL_OPS())
};

}  // namespace game
