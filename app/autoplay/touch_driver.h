// TouchDriver: the bot's finger. It steers the floating joystick by pressing the screen and
// dragging from the press point, and taps (on the floor while charging, on the upgrade panel's
// buttons), through the engine's Input queue exactly as a touch screen would; every touch can be
// written to an input script as well, which `forgeline sim --script` replays to the same state.
#pragma once

#include "app/input_recorder.h"
#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace autoplay {

class TouchDriver {
 public:
  // Where a drag starts, as a share of the screen: low in the middle, away from every button.
  static constexpr engine::Vec2 kDragAnchor{0.5f, 0.27f};
  // How far past full deflection a drag reaches, so that a push reads full length.
  static constexpr float kOverdrag = 1.25f;

  TouchDriver(engine::Engine& engine, app::InputRecorder* recorder)
      : engine_(engine), recorder_(recorder) {}

  // Pushes the joystick towards the screen direction `d` (length 0..1; the drag is that share
  // of `radiusPixels` times kOverdrag). A zero push lifts the finger.
  void Steer(engine::Vec2 d, float radiusPixels);
  // Lifts a finger that steers (in the next frame when the finger already changed in this one).
  void Release();
  // A press now and its release in the next frame (a touch needs one frame down to count as a
  // press). A steering finger is lifted first, and the press waits for a later frame. False
  // when no press went down this time.
  bool Tap(engine::Vec2 point);
  // Called first in every step of the bot, before it acts: lifts a tap that went down in the
  // frame before.
  void BeforeFrame();
  bool steering() const { return steering_; }
  // A point given as a share of the screen's width and height, in pixels.
  engine::Vec2 OnScreen(engine::Vec2 share) const;

 private:
  double NextFrameTime() const;
  void Press(engine::Vec2 p);
  void Move(engine::Vec2 p);
  void Up();

  engine::Engine& engine_;
  app::InputRecorder* recorder_;
  bool steering_ = false;
  bool tapDown_ = false;
  // Something was queued for the coming frame: a finger changes once per frame, and a press
  // with a move in the same frame would begin the drag where the move ends.
  bool queued_ = false;
  engine::Vec2 last_{0, 0};
};

}  // namespace autoplay
