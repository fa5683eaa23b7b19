// Input: touches, the primary pointer, the screen size and the desktop keyboard axes. Front ends
// (window, headless script, tests) queue raw pointer events at any time; stage 1 of each frame
// turns them into this frame's touches and phases, so every reader in the frame sees the same.
//
//   auto& input = engine.Get<engine::Input>();
//   input.QueuePointer(0, {540, 300}, true);   // finger 0 goes down at (540, 300) px
//   engine.Step();                             // input.GetMouseButtonDown(0) is true now
//
// Screen positions are pixels with the origin at the bottom-left corner and +y up; the window
// front end flips its top-left cursor coordinates before queueing.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/service.h"
#include "engine/input/touch.h"

namespace engine {

class Input final : public Service {
 public:
  // Finger ids are 0..kMaxFingers-1; finger 0 is the primary pointer (the desktop mouse).
  static constexpr int kMaxFingers = 32;
  // Events queued before one frame; more is a runaway script, not a player.
  static constexpr size_t kMaxQueuedEvents = 4096;
  static constexpr int kMaxScreenSide = 16384;

  explicit Input(Engine& engine) : Service(engine) {}

  // --- feeding (front ends, the headless script, tests) -----------------------------------
  // Each call throws std::invalid_argument on bad input and then queues nothing.
  //
  // Finger `fingerId` is down (or moves while down) at `position`, or goes up there. An up for
  // a finger that is not down only moves the hover position of finger 0 (mousePosition).
  // A finger changes state at most once per frame: a press and release queued for one frame
  // give Began in that frame and Ended in the next, so neither is lost (the primary pointer
  // then reports pressed in the first frame and released in the second).
  void QueuePointer(int fingerId, Vec2 position, bool down);
  // The system took the finger away (window lost focus, call came in): its phase becomes
  // Canceled. UI presses then end without a click.
  void QueueCancel(int fingerId);
  void QueueCancelAll();
  // Pixels; the headless default is 1080 x 1920 (portrait). Takes effect at once.
  void SetScreenSize(int width, int height);
  // Desktop WASD/arrows (or the headless script's steering), each in [-1, 1]; the floating
  // joystick adds them to its drag. Held until set again.
  void SetKeyboardAxes(float x, float y);

  // --- reading (any stage after 1) ----------------------------------------------------------
  // Touches in the order they began; valid until the next frame's stage 1.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const;  // index in [0, touchCount)
  const std::vector<Touch>& touches() const { return touches_; }
  const Touch* FindTouch(int fingerId) const;

  // The primary pointer (finger 0). Only button 0 exists; other buttons are never down.
  bool GetMouseButtonDown(int button) const { return button == 0 && primaryPressed_; }
  bool GetMouseButton(int button) const { return button == 0 && primaryHeld_; }
  bool GetMouseButtonUp(int button) const { return button == 0 && primaryReleased_; }
  // Finger 0's position while down, else where it was last seen (hover or release). Pixels.
  Vec2 mousePosition() const;

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  Vec2 screenSize() const {
    return {static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)};
  }
  Vec2 keyboardAxes() const { return keyboardAxes_; }

  // Stage 1: drops last frame's finished touches, applies the queue, computes phases.
  void SampleInput() override;

 private:
  enum class EventKind { Down, Up, Cancel };
  struct Event {
    EventKind kind;
    int fingerId;
    Vec2 position;
  };

  void CheckRoom(size_t count) const;
  void Enqueue(Event e);
  Touch* FindTouchMutable(int fingerId);
  // False when the event must wait for the next frame (its finger already changed state).
  bool Apply(const Event& e);
  static void MoveTouch(Touch& t, Vec2 position);

  std::vector<Event> queue_;
  std::vector<Event> later_;  // SampleInput's scratch: the events that wait for the next frame
  std::vector<Touch> touches_;
  Vec2 hoverPosition_{0, 0};
  bool primaryPressed_ = false;
  bool primaryHeld_ = false;
  bool primaryReleased_ = false;
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  Vec2 keyboardAxes_{0, 0};
};

}  // namespace engine
