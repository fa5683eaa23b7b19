// ButtonMouseDownUp: the press and the release of a pointer on this element as two bound
// events. After each one it handles, the component sets its own enabled state to SetEnable, so
// with SetEnable false the element fires MouseDown once and then hears nothing more.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/level_event.h"
#include "engine/ui/pointer_events.h"

namespace game {

class ButtonMouseDownUp : public engine::Component,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler {
 public:
  bool interactable = true;  // false: presses and releases are ignored
  engine::LevelEvent MouseDown;
  engine::LevelEvent MouseUp;
  bool SetEnable = false;  // the enabled state given after each handled press or release

  void OnPointerDown(const engine::PointerEventData& event) override;
  void OnPointerUp(const engine::PointerEventData& event) override;

  std::string Validate() const override;

  FL_COMPONENT(ButtonMouseDownUp, engine::Component,
               FL_FIELDS(interactable, MouseDown, MouseUp, SetEnable), FL_OPS())
};

}  // namespace game
