// Camera: where the renderer looks from. It looks along the object's +Z with +Y up; the first
// active, enabled camera in creation order is the one drawn.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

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
  // The floor's x extent (world metres): where the window is narrow enough, the view's sides,
  // measured where its centre meets the ground, stay within it; a window too wide for that is
  // centred on it. Unlimited while floorLeft is above floorRight. Meant for a camera without yaw.
  float floorLeft = 1;
  float floorRight = -1;
  // What the view must never lose: `follow`'s origin raised by followHeight stays at least
  // followMargin (a share of the window's width and of its height) inside every edge. It wins
  // over the bounds and the floor, which give way only as far as it needs.
  Ref<GameObject> follow;
  float followHeight = 1;
  float followMargin = 0.15f;
  // A look elsewhere that the game plays (an unlock shown): with `glide` above 0 the view moves
  // that share of the way to where it would stand were `follow` at glideTo (within the bounds
  // and the floor, not held by follow). Needs `follow`; 0 leaves the view alone.
  Vec3 glideTo{0, 0, 0};
  float glide = 0;

  // The position the view is drawn from in a window of `aspect` (width / height): the
  // transform's, clamped into the bounds and the floor, then moved as little as keeps `follow`
  // in frame; then the glide's share of the way to glideTo.
  Vec3 ViewPosition(float aspect) const;
  // The projection for a window of `aspect`: GL's right-handed form, depth -1..1.
  Mat4 Projection(float aspect) const;
  // Where `world` shows on a `screen`-pixel view (origin bottom-left) as the renderer draws it;
  // z is the distance in front of the camera (negative: behind it).
  Vec3 WorldToScreenPoint(Vec3 world, Vec2 screen) const;
  // The camera that is drawn: the first active, enabled one in creation order; null without.
  static const Camera* Main(const Engine& engine);

  std::string Validate() const override;

  FL_COMPONENT(Camera, Component,
               FL_FIELDS(fieldOfView, nearClip, farClip, backgroundColor, orthographic,
                         orthographicSize, boundsMin, boundsMax, floorLeft, floorRight, follow,
                         followHeight, followMargin, glideTo, glide),
               FL_OPS())

 private:
  Vec3 KeptInBounds(Vec3 at) const;
  Vec3 KeptOnFloor(Vec3 at, float aspect) const;
  Vec3 KeptAroundFollow(Vec3 at, float aspect) const;
  // World -> GL eye space from `at` with the transform's rotation (z mirrored).
  Mat4 EyeFrom(Vec3 at) const;
};

}  // namespace engine
