// Graphic: what Image and Text share — a colour (alpha included) and whether the element takes
// pointer hits. An alpha of 0 still takes hits; raycastTarget false lets them through.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;

  FL_COMPONENT(Graphic, Component, FL_FIELDS(color, raycastTarget), FL_OPS())
};

}  // namespace engine
