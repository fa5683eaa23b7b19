// Light: a directional light shining along the object's +Z. The renderer uses the first active
// one for shading and shadows and adds a fixed ambient term.
#pragma once

#include "engine/core/component.h"

namespace engine {

enum class LightType { Directional };
FL_ENUM(LightType, Directional)

class Light final : public Component {
 public:
  LightType lightType = LightType::Directional;
  Color color;
  float intensity = 1;  // multiplier on colour, >= 0
  bool shadows = true;

  FL_COMPONENT(Light, Component, FL_FIELDS(lightType, color, intensity, shadows), FL_OPS())
};

}  // namespace engine
