// Button: a click (press and release on the same element, see pointer_events.h) calls the
// bindings of onClick while the button is interactable. A non-interactable button still takes
// the hit (it blocks the joystick and elements behind it) but calls nothing.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/level_event.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class Button final : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
 public:
  bool interactable = true;
  LevelEvent onClick;

  // A finger pressed on this button is still down (for the renderer's pressed look).
  bool isPressed() const { return pressed_; }

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnPointerClick(const PointerEventData& event) override;
  void OnDisable() override { pressed_ = false; }
  std::string Validate() const override { return onClick.Validate("onClick"); }

  FL_COMPONENT(Button, Component, FL_FIELDS(interactable, onClick), FL_OPS())

 private:
  bool pressed_ = false;
};

}  // namespace engine
