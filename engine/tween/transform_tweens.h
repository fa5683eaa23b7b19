// Free helpers for game code: the TweenService kinds called on a transform (or any component),
// finding the service through the target's engine.
//
//   engine::tween::JumpLocal(item.transform(), slot, 1.0f, 1, 0.3f).SetEase(engine::Ease::Linear);
//   engine::tween::Kill(item.transform(), true);
#pragma once

#include <span>

#include "engine/core/engine.h"
#include "engine/tween/tween_service.h"

namespace engine::tween {

// Lets game code start and end tweens with only the target in hand; each helper passes its
// arguments on unchanged and keeps no state. The start value is read when the tween first advances
// past its delay, not at the call. A refused start, such as one with a negative duration, logs an
// error and returns an empty Tween, on which chained options do nothing.
inline TweenService& ServiceOf(const Component& c) {
  return c.engine().Get<TweenService>();
}

inline Tween Move(Transform& t, Vec3 end, float duration) {
  return ServiceOf(t).Move(t, end, duration);
}
inline Tween MoveLocal(Transform& t, Vec3 end, float duration) {
  return ServiceOf(t).MoveLocal(t, end, duration);
}
// Writes one axis and rereads the others at every step, so MoveX and MoveY can run together on one
// transform.
inline Tween MoveX(Transform& t, float end, float duration) {
  return ServiceOf(t).MoveX(t, end, duration);
}
inline Tween MoveY(Transform& t, float end, float duration) {
  return ServiceOf(t).MoveY(t, end, duration);
}
inline Tween MoveZ(Transform& t, float end, float duration) {
  return ServiceOf(t).MoveZ(t, end, duration);
}
inline Tween MoveLocalX(Transform& t, float end, float duration) {
  return ServiceOf(t).MoveLocalX(t, end, duration);
}
inline Tween MoveLocalY(Transform& t, float end, float duration) {
  return ServiceOf(t).MoveLocalY(t, end, duration);
}
inline Tween MoveLocalZ(Transform& t, float end, float duration) {
  return ServiceOf(t).MoveLocalZ(t, end, duration);
}
// Each jump adds a parabola of height `power` to the straight move: with 2 jumps the first peak
// comes at progress 0.25. A count below 1 is logged and becomes 1.
inline Tween JumpLocal(Transform& t, Vec3 end, float power, int jumps, float duration) {
  return ServiceOf(t).JumpLocal(t, end, power, jumps, duration);
}
// The points are world positions and are copied, so the span need only last for this call. The
// curve begins at the target's position when the tween starts.
inline Tween Path(Transform& t, std::span<const Vec3> points, float duration) {
  return ServiceOf(t).Path(t, points, duration);
}
inline Tween Scale(Transform& t, Vec3 end, float duration) {
  return ServiceOf(t).Scale(t, end, duration);
}
inline Tween Scale(Transform& t, float end, float duration) {
  return ServiceOf(t).Scale(t, end, duration);
}
inline Tween Rotate(Transform& t, Vec3 endEuler, float duration,
                    RotateMode mode = RotateMode::Shortest) {
  return ServiceOf(t).Rotate(t, endEuler, duration, mode);
}
inline Tween RotateLocal(Transform& t, Vec3 endEuler, float duration,
                         RotateMode mode = RotateMode::Shortest) {
  return ServiceOf(t).RotateLocal(t, endEuler, duration, mode);
}
// Adds only each step's share of the turn, so several of these on one transform add up.
inline Tween RotateBy(Transform& t, Vec3 degrees, float duration) {
  return ServiceOf(t).RotateBy(t, degrees, duration);
}
inline Tween RotateLocalBy(Transform& t, Vec3 degrees, float duration) {
  return ServiceOf(t).RotateLocalBy(t, degrees, duration);
}

// Ends the tweens of `target` (see TweenService::Kill); returns how many.
inline int Kill(const Component& target, bool complete = false) {
  // Matches this very component; tweens on its siblings keep running.
  return ServiceOf(target).Kill(target, complete);
}

}  // namespace engine::tween
