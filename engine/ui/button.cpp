// Button: pressed look and bound clicks.
#include "engine/ui/button.h"

namespace engine {

void Button::OnPointerDown(const PointerEventData&) {
  pressed_ = interactable;
}

void Button::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
}

void Button::OnPointerClick(const PointerEventData&) {
  if (interactable) onClick.Invoke();
}

FL_REGISTER_COMPONENT(Button)

}  // namespace engine
