// PlayInput: the window's events as the game's input. Left button = finger 0 (the primary
// touch); right button, or left with Shift held at the press, = finger 1; pointer moves are
// coalesced to one per frame; WASD/arrows are the keyboard axes; a lost focus cancels every
// touch. Also the window's keys: Escape quits, F1 toggles the overlay, F5/F6 win/lose screens.
// With a recorder, everything it hands the game is also written as an input script line.
#pragma once

#include "app/frontend_support.h"
#include "app/input_recorder.h"
#include "engine/core/math.h"
#include "render/window.h"

namespace engine {
class Engine;
}

namespace app {

class PlayInput {
 public:
  PlayInput(engine::Engine& engine, WinLoseHook openWinLose)
      : engine_(engine), openWinLose_(std::move(openWinLose)) {}

  // False when the player asked to quit. A press that the debug overlay takes
  // (`overlayWantsMouse`) never reaches the game; releases always do.
  bool Handle(const render::WindowEvent& e, bool overlayWantsMouse);
  // Once per frame after the events: the latest pointer position and the key axes.
  void Flush();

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
  void QueuePointer(int finger, engine::Vec2 position, bool down);

  engine::Engine& engine_;
  WinLoseHook openWinLose_;
  bool down_[2] = {false, false};
  bool wasDown_[2] = {false, false};  // as the recorder last wrote the finger
  render::MouseButton buttonOf_[2] = {render::MouseButton::Left, render::MouseButton::Right};
  bool keys_[kKeys] = {};
  engine::Vec2 lastPosition_{0, 0};
  bool moved_ = false;
  bool overlayVisible_ = false;
  InputRecorder* recorder_ = nullptr;
};

}  // namespace app
