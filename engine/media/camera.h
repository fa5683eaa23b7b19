// Camera: where the renderer looks from. It looks along the object's +Z with +Y up; the first
// active, enabled camera in creation order is the one drawn.
#pragma once

#include "engine/core/component.h"

namespace engine {

class Camera final : public Component {
 public:
  float fieldOfView = 60;       // vertical, degrees (perspective only)
  float nearClip = 0.3f;        // metres, > 0
  float farClip = 1000;         // metres, > nearClip
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  bool orthographic = false;
  float orthographicSize = 5;   // half the view's height in metres (orthographic only)

  std::string Validate() const override;

  FL_COMPONENT(Camera, Component,
               FL_FIELDS(fieldOfView, nearClip, farClip, backgroundColor, orthographic,
                         orthographicSize),
               FL_OPS())
};

}  // namespace engine
