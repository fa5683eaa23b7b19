// Collectable: an empty marker component with a top point that nothing reads.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace game {

class Collectable : public engine::Component {
 public:
  engine::Ref<engine::Transform> toppoint;

  FL_COMPONENT(Collectable, engine::Component, FL_FIELDS(toppoint), FL_OPS())
};

}  // namespace game
