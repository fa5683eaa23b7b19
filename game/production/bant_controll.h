// BantControll: marks the conveyor belt object (bant: belt); no fields, no behaviour.
#pragma once

#include "engine/core/component.h"

namespace game {

class BantControll : public engine::Component {
 public:
  FL_COMPONENT(BantControll, engine::Component, FL_FIELDS(), FL_OPS())
};

}  // namespace game
