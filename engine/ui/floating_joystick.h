// FloatingJoystick: an on-screen stick that appears where a touch begins (inside its own rect,
// or anywhere without one) unless that touch begins on a raycast-target element of an overlay
// canvas other than the joystick's own visuals. Its deflection follows the drag: a drag of
// `radius` canvas units is full deflection; each part lies in [-1, 1] and the length is at most
// 1; zero once the finger lifts. The desktop keyboard axes (Input::SetKeyboardAxes) add to it.
//
//   Vec2 d = joystick->Direction();   // read in any stage after 1; the UI system drags it in 1
//
// Tests and the headless runner steer without drags: SetScriptedDeflection(x, y) replaces the
// drag and the keys until ClearScriptedDeflection().
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class FloatingJoystick final : public Component {
 public:
  float radius = 150;     // canvas units from the centre to full deflection
  float handleRange = 1;  // how far the handle travels, as a fraction of radius
  float deadZone = 0;     // a deflection this long or shorter reads as zero
  // A snapped axis reads -1, 0 or 1: non-zero when the push lies within 67.5 degrees of that
  // axis's direction (eight sectors), then the whole deflection is cut back to length 1.
  bool snapX = false;
  bool snapY = false;
  // Optional visuals, moved here while held and hidden otherwise; the renderer may instead draw
  // from the visual state below.
  Ref<RectTransform> background;
  Ref<RectTransform> handle;

  // After dead zone, snapping and clamping.
  Vec2 Direction() const;
  float Horizontal() const { return Direction().x; }
  float Vertical() const { return Direction().y; }

  void SetScriptedDeflection(float x, float y);  // any length: it is clamped like a drag
  void ClearScriptedDeflection() { scripted_ = false; }
  bool scripted() const { return scripted_; }

  // Visual state, screen pixels (bottom-left origin).
  bool held() const { return fingerId_ >= 0; }
  bool visible() const { return held(); }
  int fingerId() const { return fingerId_; }
  Vec2 centre() const { return centre_; }
  Vec2 handlePosition() const;
  float radiusPixels() const;

  // --- driven by the EventSystem in stage 1 ------------------------------------------------
  bool AcceptsTouchAt(Vec2 screenPoint);
  void BeginDrag(int fingerId, Vec2 screenPoint);
  void Drag(Vec2 screenPoint);
  void EndDrag();

  void Awake() override;
  void OnDisable() override { EndDrag(); }
  std::string Validate() const override;

  FL_COMPONENT(FloatingJoystick, Component,
               FL_FIELDS(radius, handleRange, deadZone, snapX, snapY, background, handle), FL_OPS())

 private:
  // Dead zone, unit clamp and snapping applied to a raw deflection (drag in radii).
  Vec2 Shape(Vec2 raw) const;
  void PlaceVisuals();

  int fingerId_ = -1;
  Vec2 centre_{0, 0};
  Vec2 dragRaw_{0, 0};  // drag in radii, unclamped
  bool scripted_ = false;
  Vec2 scriptedRaw_{0, 0};
};

}  // namespace engine
