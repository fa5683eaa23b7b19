// PlayInput: the window's events as the game's input. Left button = finger 0 (the primary
// touch); right button, or left with Shift held at the press, = finger 1; pointer moves are
// coalesced to one per frame; WASD/arrows are the keyboard axes, a gamepad's left stick adds to
// them and its south button taps finger 0 at the pointer; a lost focus cancels every touch. Also
// the window's keys: Escape quits, F11 or Alt+Enter toggle fullscreen; with the debug keys on,
// F1 toggles the overlay and F5/F6 open the win/lose screens.
// With a recorder, everything it hands the game is also written as an input script line.
// A replay whose script fixes the game's screen shows it letterboxed: the window's points map
// into that screen, a press on the bars around it is no touch, and a resize only moves it.
#pragma once

#include <utility>

#include "app/frontend_support.h"
#include "app/input_recorder.h"
#include "engine/core/math.h"
#include "render/letterbox.h"
#include "render/window.h"

namespace engine {
class Engine;
}

namespace app {

class PlayInput {
 public:
  PlayInput(engine::Engine& engine, WinLoseHook openWinLose, bool debugKeys = false)
      : engine_(engine), openWinLose_(std::move(openWinLose)), debugKeys_(debugKeys) {}

  // The window's framebuffer at start (later sizes come as Resize events). Unless `keepScreen`,
  // it is the game's screen.
  void SetWindow(int width, int height, bool keepScreen);
  // Where the game's screen lies in the window.
  render::Letterbox picture() const;

  // False when the player asked to quit. A press that the debug overlay takes
  // (`overlayWantsMouse`) never reaches the game; releases always do.
  bool Handle(const render::WindowEvent& e, bool overlayWantsMouse);
  // Once per frame after the events, before Flush: the gamepad's stick and south button.
  void Gamepad(const render::GamepadState& pad);
  // Once per frame after the events: the latest pointer position and the joystick axes (keys
  // and stick), handed on only when they change, so that a script's joystick line holds.
  void Flush();
  // True once after F11 or Alt+Enter.
  bool TakeFullscreenToggle() { return std::exchange(toggleFullscreen_, false); }
  // Minimised: the play loop neither draws nor advances the game.
  bool hidden() const { return hidden_; }

  // Writes what follows to `recorder` (null stops), starting with the screen size; lines are
  // stamped with the engine's next frame, so the engine must run on its fixed frame clock.
  void Record(InputRecorder* recorder);

  bool overlayVisible() const { return overlayVisible_; }
  bool fingerDown(int finger) const { return finger >= 0 && finger < 2 && down_[finger]; }

 private:
  static constexpr int kKeys = static_cast<int>(render::Key::Right) + 1;
  static int Index(render::Key k) { return static_cast<int>(k); }
  int FingerOf(const render::WindowEvent& e);
  bool Held(render::Key a, render::Key b) const { return keys_[Index(a)] || keys_[Index(b)]; }
  void OpenScreen(bool win);
  double NextFrameTime() const;
  void QueuePointer(int finger, engine::Vec2 windowPoint, bool down);
  engine::Vec2 ToScreen(engine::Vec2 windowPoint) const;
  bool OnPicture(engine::Vec2 windowPoint) const;

  void StartOrEndGamepadTap(bool south);

  engine::Engine& engine_;
  WinLoseHook openWinLose_;
  bool debugKeys_;
  bool toggleFullscreen_ = false;
  bool hidden_ = false;
  engine::Vec2 stick_{0, 0};
  bool padTap_ = false;  // finger 0 is down for the gamepad's south button
  bool axesSent_ = false;
  engine::Vec2 sentAxes_{0, 0};
  bool down_[2] = {false, false};
  bool wasDown_[2] = {false, false};  // as the recorder last wrote the finger
  render::MouseButton buttonOf_[2] = {render::MouseButton::Left, render::MouseButton::Right};
  bool keys_[kKeys] = {};
  engine::Vec2 lastPosition_{0, 0};  // window pixels
  int windowWidth_ = 0, windowHeight_ = 0;
  bool keepScreen_ = false;
  bool moved_ = false;
  bool overlayVisible_ = false;
  InputRecorder* recorder_ = nullptr;
};

}  // namespace app
