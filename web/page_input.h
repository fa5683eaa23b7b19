// PageInput: the browser's touch, mouse and keyboard events on the canvas as the game's input.
// Every touch is a finger (ten at once: the joystick thumb and taps together); the mouse is a
// finger too (left button finger 0, right button or Shift+left a second finger) for desktop
// browsers; W A S D and the arrows steer. Positions are CSS pixels of the canvas, turned into the
// drawing buffer's pixels with the origin at the bottom-left as the engine wants. The handlers
// cancel the browser's own gestures (scrolling, zoom, pull-to-refresh) over the canvas.
#pragma once

#include "engine/core/math.h"
#include "web/finger_slots.h"

namespace engine {
class Input;
}

namespace web {

class PageInput {
 public:
  explicit PageInput(engine::Input& input) : input_(input) {}
  // Registers the handlers on the canvas (selector "#canvas") and the window.
  void Install();
  // The drawing buffer in device pixels for the canvas's CSS size.
  void SetScale(double cssWidth, double cssHeight, int bufferWidth, int bufferHeight);
  // The page is hidden or lost focus: every finger is lifted without a click, keys let go.
  void CancelAll();
  // Once per animation frame, before the game's frames: the latest position of each finger that
  // moved. Moves wait for the frame after their finger's press, so that a press and the quick
  // drag after it (events between two frames) reach the game as a press and then a drag.
  void Flush();

  // Used by the handlers.
  void Touch(int eventType, long id, double cssX, double cssY);
  void Mouse(int eventType, int button, bool shift, double cssX, double cssY);
  void Key(const char* code, bool down);

 private:
  engine::Vec2 ToScreen(double cssX, double cssY) const;
  void UpdateAxes();
  void QueueMove(int finger, engine::Vec2 position);

  engine::Input& input_;
  FingerSlots fingers_;
  double sx_ = 1, sy_ = 1;  // buffer pixels per CSS pixel
  int bufferHeight_ = 0;
  int mouseFinger_[3] = {-1, -1, -1};  // by button
  struct Pending {
    bool pressed = false;  // went down since the last flush
    bool moved = false;
    engine::Vec2 position{0, 0};
  };
  Pending pending_[FingerSlots::kFingers];
  bool left_ = false, right_ = false, up_ = false, down_ = false;
};

}  // namespace web
