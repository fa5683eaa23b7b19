// CameraView: the view and projection matrices that map the engine's left-handed world (+Z
// forward) onto GL's right-handed eye space (looking down -Z) and clip space.
#pragma once

#include "engine/core/math.h"

namespace engine {
class Camera;
}

namespace render {

struct CameraView {
  engine::Vec3 position{0, 0, 0};
  engine::Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  bool orthographic = false;
  float orthographicSize = 5;
  float aspect = 9.0f / 16.0f;  // width / height of the viewport

  // From the camera's component values and its world pose (scale is ignored, as cameras do; the
  // position is the camera's view position for that aspect).
  static CameraView Of(const engine::Camera& camera, float aspect);

  // World -> GL eye space: the inverse of the camera pose, then z mirrored. The mirror flips
  // the handedness, so triangles that wind counter-clockwise in world numbers wind clockwise
  // on screen (the mesh pass sets glFrontFace to match).
  engine::Mat4 ViewMatrix() const;
  engine::Mat4 ProjectionMatrix() const;
  engine::Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
  // Viewport pixel of a world point (origin bottom-left, +y up) and its eye depth in metres
  // (negative behind the camera).
  engine::Vec3 WorldToScreen(engine::Vec3 world, engine::Vec2 viewportSize) const;
};

}  // namespace render
