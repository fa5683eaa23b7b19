// Scripted input into the engine's Input service: the joystick line steers through the keyboard
// axes (held until changed), pointer lines queue touches.
#include "app/session.h"
#include "engine/input/input.h"

namespace app {

void Session::ApplyJoystick(engine::Vec2 deflection) {
  engine_->Get<engine::Input>().SetKeyboardAxes(deflection.x, deflection.y);
}

void Session::ApplyPointer(int finger, engine::Vec2 point, bool down) {
  lastPoint_[finger] = point;
  engine_->Get<engine::Input>().QueuePointer(finger, point, down);
}

}  // namespace app
