// Camera: where the renderer looks from. It looks along the object's +Z with +Y up; the first
// active, enabled camera in creation order is the one drawn.
#pragma once

#include "engine/core/component.h"

namespace engine {

class Camera final : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees (perspective only)
  float nearClip = 0.3f;   // metres, > 0
  float farClip = 1000;    // metres, > nearClip
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in metres (orthographic only)
  // The box the drawn camera stays in: the renderer clamps the view's position into it (the
  // transform itself is never changed), so a camera that follows the player stops where more
  // would show past the level's edges. An axis whose min is above its max is not limited.
  Vec3 boundsMin{1, 1, 1};
  Vec3 boundsMax{-1, -1, -1};

  // The position the view is drawn from: the transform's, clamped into the bounds.
  Vec3 ViewPosition() const;
  // Where `world` shows on a `screen`-pixel view (origin bottom-left) as the renderer draws it;
  // z is the distance in front of the camera (negative: behind it).
  Vec3 WorldToScreenPoint(Vec3 world, Vec2 screen) const;
  // The camera that is drawn: the first active, enabled one in creation order; null without.
  static const Camera* Main(const Engine& engine);

  std::string Validate() const override;

  FL_COMPONENT(Camera, Component,
               FL_FIELDS(fieldOfView, nearClip, farClip, backgroundColor, orthographic,
                         orthographicSize, boundsMin, boundsMax),
               FL_OPS())
};

}  // namespace engine
