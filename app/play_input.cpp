// PlayInput: window events into engine::Input.
#include "app/play_input.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace app {

// Call after SetWindow: the first line written is the size engine::Input has at this moment, and
// later finger positions are in that screen's pixels.
void PlayInput::Record(InputRecorder* recorder) {
  recorder_ = recorder;
  if (!recorder_) return;
  const engine::Vec2 size = engine_.Get<engine::Input>().screenSize();
  recorder_->Screen(NextFrameTime(), static_cast<int>(size.x), static_cast<int>(size.y));
}

void PlayInput::SetWindow(int width, int height, bool keepScreen) {
  windowWidth_ = width;
  windowHeight_ = height;
  keepScreen_ = keepScreen;
  if (!keepScreen_) engine_.Get<engine::Input>().SetScreenSize(width, height);
}

// Without a kept screen the picture starts at 0,0 and has the screen's own size, so ToScreen and
// OnPicture can skip the mapping.
render::Letterbox PlayInput::picture() const {
  const engine::Vec2 screen = engine_.Get<engine::Input>().screenSize();
  if (!keepScreen_) return {0, 0, static_cast<int>(screen.x), static_cast<int>(screen.y)};
  return render::Letterbox::Fit(screen, windowWidth_, windowHeight_);
}

engine::Vec2 PlayInput::ToScreen(engine::Vec2 windowPoint) const {
  if (!keepScreen_) return windowPoint;
  return picture().ToScreen(windowPoint, engine_.Get<engine::Input>().screenSize());
}

// Asked only when a touch starts; a finger that drags onto the bars still sends its moves and its
// release.
bool PlayInput::OnPicture(engine::Vec2 windowPoint) const {
  return !keepScreen_ || picture().Contains(windowPoint);
}

// Input handled now is seen by the step still to come, hence the + 1: with 59 frames done at a
// rate of 60, the stamp is 60 / 60 = 1 second.
double PlayInput::NextFrameTime() const {
  const engine::Time& t = engine_.time();
  return static_cast<double>(t.frameCount + 1) / t.targetFrameRate;
}

// A press or move of a finger that is down, or a release; the recorder gets the same.
void PlayInput::QueuePointer(int finger, engine::Vec2 windowPoint, bool down) {
  const engine::Vec2 position = ToScreen(windowPoint);
  engine_.Get<engine::Input>().QueuePointer(finger, position, down);
  if (!recorder_) return;
  const double t = NextFrameTime();
  // wasDown_ tells a press from a move: the first down of a finger is written as Press, later ones
  // as Move until a Release resets it.
  if (!down)
    recorder_->Release(t, finger);
  else if (wasDown_[finger])
    recorder_->Move(t, finger, position);
  else
    recorder_->Press(t, finger, position);
  wasDown_[finger] = down;
}

bool PlayInput::Handle(const render::WindowEvent& e, bool overlayWantsMouse) {
  using Kind = render::WindowEvent::Kind;
  engine::Input& input = engine_.Get<engine::Input>();
  switch (e.kind) {
    case Kind::MouseDown: {
      if (overlayWantsMouse) break;
      const int finger = FingerOf(e);
      // A finger already down belongs to the button that started it, so Shift+left does nothing
      // while the right button holds finger 1.
      if (finger < 0 || down_[finger] || !OnPicture(e.position)) break;
      down_[finger] = true;
      buttonOf_[finger] = e.button;
      QueuePointer(finger, e.position, true);
      break;
    }
    // Only the latest position is kept; Flush sends it once per frame.
    case Kind::MouseMove:
      lastPosition_ = e.position;
      moved_ = true;
      break;
    case Kind::MouseUp:
      // The finger this button started, whatever Shift says now.
      for (int finger : {0, 1}) {
        // Matched by button and not by FingerOf, since Shift may have changed after the press. The
        // overlay is not asked either, so a touch begun before it took the mouse still ends.
        if (down_[finger] && buttonOf_[finger] == e.button) {
          down_[finger] = false;
          QueuePointer(finger, e.position, false);
          break;
        }
      }
      break;
    case Kind::KeyDown:
      if (e.key == render::Key::Escape) return false;
      if (e.key == render::Key::F11 || (e.key == render::Key::Enter && e.alt))
        toggleFullscreen_ = true;
      if (debugKeys_ && e.key == render::Key::F1) overlayVisible_ = !overlayVisible_;
      if (debugKeys_ && (e.key == render::Key::F5 || e.key == render::Key::F6))
        OpenScreen(e.key == render::Key::F5);
      // keys_ ends at Key::Right; a key with a higher value needs a larger kKeys.
      keys_[Index(e.key)] = true;
      break;
    case Kind::Hidden:
      hidden_ = true;
      break;
    case Kind::Shown:
      hidden_ = false;
      break;
    case Kind::KeyUp:
      keys_[Index(e.key)] = false;
      break;
    case Kind::Resize:
      // A resize to zero is ignored and the last real size stays in use.
      if (e.width > 0 && e.height > 0) {
        windowWidth_ = e.width;
        windowHeight_ = e.height;
        if (keepScreen_) break;
        input.SetScreenSize(e.width, e.height);
        if (recorder_) recorder_->Screen(NextFrameTime(), e.width, e.height);
      }
      break;
    case Kind::FocusLost:
      input.QueueCancelAll();
      // Cleared together with down_[0] below, so that letting go of the south button later does
      // not send a second release.
      padTap_ = false;
      // A script has no cancel: the nearest it can write is a release (a button pressed at that
      // moment would click on replay).
      for (int finger : {0, 1})
        if (recorder_ && down_[finger]) {
          recorder_->Release(NextFrameTime(), finger);
          // Without this the finger's next press would be recorded as a Move.
          wasDown_[finger] = false;
        }
      down_[0] = down_[1] = false;
      // The key-up events may go to another window; with the keys cleared, the next Flush sends
      // axes from the stick alone.
      for (bool& k : keys_) k = false;
      break;
  }
  return true;
}

// Runs after Gamepad, which sets the stick_ added here.
void PlayInput::Flush() {
  engine::Input& input = engine_.Get<engine::Input>();
  if (moved_) {
    bool any = false;
    // There is one pointer, so two held fingers both move to the same place.
    for (int finger : {0, 1}) {
      if (down_[finger]) {
        QueuePointer(finger, lastPosition_, true);
        any = true;
      }
    }
    // Hover: an up for a finger that is not down only moves the pointer position.
    if (!any) input.QueuePointer(0, ToScreen(lastPosition_), false);
    moved_ = false;
  }
  using render::Key;
  // Opposite keys cancel out: A and D together give 0.
  const float keyX =
      (Held(Key::D, Key::Right) ? 1.0f : 0.0f) - (Held(Key::A, Key::Left) ? 1.0f : 0.0f);
  const float keyY =
      (Held(Key::W, Key::Up) ? 1.0f : 0.0f) - (Held(Key::S, Key::Down) ? 1.0f : 0.0f);
  // Clamped per axis: D with the stick at 0.5 gives 1 and not 1.5, while A with the same stick
  // gives -0.5.
  const engine::Vec2 axes{std::clamp(keyX + stick_.x, -1.0f, 1.0f),
                          std::clamp(keyY + stick_.y, -1.0f, 1.0f)};
  // axesSent_ lets the first call through even when the axes are still 0,0.
  if (axesSent_ && axes == sentAxes_) return;
  axesSent_ = true;
  sentAxes_ = axes;
  input.SetKeyboardAxes(axes.x, axes.y);
  if (recorder_) recorder_->Joystick(NextFrameTime(), axes);
}

void PlayInput::Gamepad(const render::GamepadState& pad) {
  // A resting stick reads a little off centre.
  constexpr float kDeadZone = 0.2f;
  // A pad that is unplugged reads as a centred stick and a released button, which also ends a tap
  // in progress.
  engine::Vec2 stick = pad.connected ? pad.leftStick : engine::Vec2{0, 0};
  if (glm::length(stick) < kDeadZone) stick = {0, 0};
  stick_ = stick;
  StartOrEndGamepadTap(pad.connected && pad.south);
}

// The south button is a tap of finger 0 where the pointer is; the mouse holding finger 0 wins.
void PlayInput::StartOrEndGamepadTap(bool south) {
  if (south == padTap_) return;
  // A refused press leaves padTap_ false, so it is tried again on each call while the button is
  // held, and starts once the mouse lets go of finger 0 or the pointer is back on the picture.
  if (south && (down_[0] || !OnPicture(lastPosition_))) return;
  padTap_ = south;
  down_[0] = south;
  // Marked Other so that releasing the left mouse button does not end the gamepad's tap.
  buttonOf_[0] = render::MouseButton::Other;
  QueuePointer(0, lastPosition_, south);
}

int PlayInput::FingerOf(const render::WindowEvent& e) {
  if (e.button == render::MouseButton::Right) return 1;
  if (e.button == render::MouseButton::Left) return e.shift ? 1 : 0;
  return -1;
}

void PlayInput::OpenScreen(bool win) {
  // The script line names a component and its method, so it is written only when no hook replaces
  // that call. It is written before the screen opens.
  if (recorder_ && !openWinLose_)
    if (engine::Component* c = WinLoseScreenComponent(engine_))
      recorder_->Call(NextFrameTime(), c->gameObject().path(), c->type().name,
                      "LevelWinLoseScreenOpen", win ? "true" : "false");
  const bool opened = openWinLose_ ? openWinLose_(engine_, win) : OpenWinLoseScreen(engine_, win);
  if (!opened) engine::Log::Warning("this scene has no win/lose screen to open");
}

}  // namespace app
