// The bot's finger on the engine's Input queue.
#include "app/autoplay/touch_driver.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace autoplay {

// Input queued now reaches the next frame; the headless runner plays a script line stamped with
// that frame's time just before the frame.
double TouchDriver::NextFrameTime() const {
  const engine::Time& t = engine_.time();
  return static_cast<double>(t.frameCount + 1) / t.targetFrameRate;
}

engine::Vec2 TouchDriver::OnScreen(engine::Vec2 share) const {
  return share * engine_.Get<engine::Input>().screenSize();
}

void TouchDriver::Press(engine::Vec2 p) {
  queued_ = true;
  engine_.Get<engine::Input>().QueuePointer(0, p, true);
  last_ = p;
  if (recorder_) recorder_->Press(NextFrameTime(), 0, p);
}

void TouchDriver::Move(engine::Vec2 p) {
  if (p == last_) return;
  queued_ = true;
  engine_.Get<engine::Input>().QueuePointer(0, p, true);
  last_ = p;
  if (recorder_) recorder_->Move(NextFrameTime(), 0, p);
}

void TouchDriver::Up() {
  queued_ = true;
  engine_.Get<engine::Input>().QueuePointer(0, last_, false);
  if (recorder_) recorder_->Release(NextFrameTime(), 0);
}

void TouchDriver::Steer(engine::Vec2 d, float radiusPixels) {
  if (tapDown_ || queued_) return;  // one change of the finger per frame
  if (glm::length(d) < 1e-4f) {
    Release();
    return;
  }
  const engine::Vec2 anchor = OnScreen(kDragAnchor);
  const engine::Vec2 target = anchor + d * (radiusPixels * kOverdrag);
  if (!steering_) {
    Press(anchor);  // the drag follows from the next frame on
    steering_ = true;
    return;
  }
  Move(target);
}

void TouchDriver::Release() {
  if (!steering_ || queued_) return;
  Up();
  steering_ = false;
}

bool TouchDriver::Tap(engine::Vec2 point) {
  if (tapDown_ || queued_) return false;
  if (steering_) {
    Release();
    return false;  // the press follows in a later frame
  }
  Press(point);
  tapDown_ = true;
  return true;
}

void TouchDriver::BeforeFrame() {
  queued_ = false;
  if (!tapDown_) return;
  Up();
  tapDown_ = false;
}

}  // namespace autoplay
