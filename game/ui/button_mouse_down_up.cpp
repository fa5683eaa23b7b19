// ButtonMouseDownUp: the two pointer handlers.
#include "game/ui/button_mouse_down_up.h"

namespace game {

void ButtonMouseDownUp::OnPointerDown(const engine::PointerEventData&) {
  if (!interactable) return;
  MouseDown.Invoke();
  // Comes after Invoke, so SetEnable overrides any enabled state that a MouseDown listener gave
  // this component.
  SetEnabled(SetEnable);
}

void ButtonMouseDownUp::OnPointerUp(const engine::PointerEventData&) {
  if (!interactable) return;
  MouseUp.Invoke();
  SetEnabled(SetEnable);
}

std::string ButtonMouseDownUp::Validate() const {
  // Only the first problem is reported: MouseUp is checked once MouseDown has passed.
  if (std::string problem = MouseDown.Validate("MouseDown"); !problem.empty()) return problem;
  return MouseUp.Validate("MouseUp");
}

FL_REGISTER_COMPONENT(ButtonMouseDownUp)

}  // namespace game
