// Scripted input into the engine's Input service: the joystick line steers through the keyboard
// axes (held until changed), pointer lines queue touches.
#include "app/session.h"
#include "engine/input/input.h"

namespace app {

void Session::ApplyJoystick(engine::Vec2 deflection) {
  engine_->Get<engine::Input>().SetKeyboardAxes(deflection.x, deflection.y);
}

// The scene starts on the script's first screen, so that no front end's own size reaches the
// game before the line plays.
void Session::FixScreen(const std::vector<ScriptEvent>& events) {
  for (const ScriptEvent& e : events) {
    if (e.kind != ScriptEvent::Kind::Screen) continue;
    screenFixed_ = true;
    engine_->Get<engine::Input>().SetScreenSize(static_cast<int>(e.point.x),
                                                static_cast<int>(e.point.y));
    return;
  }
}

void Session::SetFrontEndScreen(int width, int height) {
  if (!screenFixed_) engine_->Get<engine::Input>().SetScreenSize(width, height);
}

void Session::ApplyScreen(engine::Vec2 size) {
  scriptScreen_ = size;
  if (screenFixed_)
    engine_->Get<engine::Input>().SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
}

// Script points are written for the 1080 x 1920 reference screen (or the one a `screen` line
// names); a shot or window of another size gets them scaled, so the same script taps the same
// buttons at any size.
void Session::ApplyPointer(int finger, engine::Vec2 point, bool down) {
  lastPoint_[finger] = point;
  auto& input = engine_->Get<engine::Input>();
  engine::Vec2 scale = input.screenSize() / scriptScreen_;
  input.QueuePointer(finger, point * scale, down);
}

}  // namespace app
