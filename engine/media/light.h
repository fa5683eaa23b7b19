// Light: a directional light shining along the object's +Z. The renderer uses the first active
// one for shading and shadows, plus its hemispheric ambient: the light a surface gets from the
// sky (facing up) blended to what bounces off the ground (facing down), also in shadow.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {

enum class LightType { Directional };
FL_ENUM(LightType, Directional)

class Light final : public Component {
 public:
  LightType lightType = LightType::Directional;
  Color color;
  float intensity = 1;  // multiplier on colour, >= 0
  bool shadows = true;  // a shadow map where the renderer has one; off: soft blobs under things
  Color ambientSky{0.48f, 0.50f, 0.54f, 1};
  Color ambientGround{0.335f, 0.326f, 0.317f, 1};

  std::string Validate() const override;

  FL_COMPONENT(Light, Component,
               FL_FIELDS(lightType, color, intensity, shadows, ambientSky, ambientGround), FL_OPS())
};

}  // namespace engine
