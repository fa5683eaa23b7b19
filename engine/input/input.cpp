// Input: the event queue and the per-frame touch phases.
#include "engine/input/input.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Queue calls check their arguments, throw before storing anything, and otherwise append to
// queue_. SampleInput later replays the queue in arrival order through Apply, which starts, moves
// or finishes touches, and then derives the primary pointer's flags. An event its finger cannot
// take yet is carried into the next frame's queue. The touch list changes only during that replay
// and holds at most one entry per finger.
void CheckFinger(int fingerId) {
  if (fingerId < 0 || fingerId >= Input::kMaxFingers)
    throw std::invalid_argument("finger id " + std::to_string(fingerId) + " is outside 0.." +
                                std::to_string(Input::kMaxFingers - 1));
}

void CheckFinite(Vec2 p, const char* what) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y))
    throw std::invalid_argument(std::string(what) + " is not a finite number");
}

// Ids 0..31 fit the 32 bits exactly, and an unsigned 1 keeps the shift by 31 well defined.
uint32_t Bit(int fingerId) {
  return 1u << static_cast<uint32_t>(fingerId);
}

}  // namespace

// Events carried over from the last frame count too; exactly kMaxQueuedEvents is still accepted.
void Input::CheckRoom(size_t count) const {
  if (queue_.size() + count > kMaxQueuedEvents)
    throw std::invalid_argument("more than " + std::to_string(kMaxQueuedEvents) +
                                " pointer events queued before one frame");
}

void Input::Enqueue(Event e) {
  CheckRoom(1);
  queue_.push_back(e);
}

void Input::QueuePointer(int fingerId, Vec2 position, bool down) {
  CheckFinger(fingerId);
  CheckFinite(position, "pointer position");
  Enqueue({down ? EventKind::Down : EventKind::Up, fingerId, position});
}

void Input::QueueCancel(int fingerId) {
  CheckFinger(fingerId);
  Enqueue({EventKind::Cancel, fingerId, {0, 0}});
}

void Input::QueueCancelAll() {
  std::vector<int> down;
  for (const Touch& t : touches_) down.push_back(t.fingerId);
  for (const Event& e : queue_)
    if (e.kind == EventKind::Down) down.push_back(e.fingerId);
  // A finger can be both touching and queued to press: 0 from the touches and 0, 3 from the queue
  // sort to 0, 0, 3 and leave 0, 3, one cancel each.
  std::sort(down.begin(), down.end());
  down.erase(std::unique(down.begin(), down.end()), down.end());
  // Checked for the whole batch first, so a throw leaves no part of it queued.
  CheckRoom(down.size());
  for (int f : down) queue_.push_back({EventKind::Cancel, f, {0, 0}});
}

void Input::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxScreenSide || height > kMaxScreenSide)
    throw std::invalid_argument("screen size " + std::to_string(width) + "x" +
                                std::to_string(height) + " is outside 1.." +
                                std::to_string(kMaxScreenSide) + " pixels a side");
  screenWidth_ = width;
  screenHeight_ = height;
}

void Input::SetKeyboardAxes(float x, float y) {
  // NaN has to be caught here: comparisons with it are false, so the range test below would let it
  // through.
  CheckFinite({x, y}, "keyboard axis");
  if (std::abs(x) > 1 || std::abs(y) > 1)
    throw std::invalid_argument("keyboard axes must each lie in [-1, 1]");
  keyboardAxes_ = {x, y};
}

const Touch& Input::GetTouch(int index) const {
  assert(index >= 0 && index < touchCount() && "GetTouch: index must be in [0, touchCount)");
  return touches_[static_cast<size_t>(index)];
}

const Touch* Input::FindTouch(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

Touch* Input::FindTouchMutable(int fingerId) {
  return const_cast<Touch*>(static_cast<const Input*>(this)->FindTouch(fingerId));
}

Vec2 Input::mousePosition() const {
  const Touch* t = FindTouch(0);
  return t ? t->position : hoverPosition_;
}

void Input::MoveTouch(Touch& t, Vec2 position) {
  if (position == t.position) return;
  if (t.phase == TouchPhase::Began) {  // a new touch reports where it is now, with no delta
    t.position = position;
    return;
  }
  // Moves within one frame add up: x going 10, 14, 11 gives +4 - 3 = +1.
  t.deltaPosition += position - t.position;
  t.position = position;
  if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
}

bool Input::Apply(const Event& e) {
  Touch* t = FindTouchMutable(e.fingerId);
  switch (e.kind) {
    case EventKind::Down:
      if (t)
        MoveTouch(*t, e.position);
      else
        touches_.push_back(Touch{e.fingerId, e.position, {0, 0}, TouchPhase::Began});
      return true;
    case EventKind::Up:
      if (!t) {
        if (e.fingerId == 0) hoverPosition_ = e.position;
        return true;
      }
      if (t->phase == TouchPhase::Began) return false;
      // Moving first records the release position and its delta; Ended then replaces the Moved
      // phase this may set.
      MoveTouch(*t, e.position);
      t->phase = TouchPhase::Ended;
      return true;
    case EventKind::Cancel:
      if (!t) return true;
      if (t->phase == TouchPhase::Began) return false;
      t->phase = TouchPhase::Canceled;
      return true;
  }
  return true;
}

void Input::SampleInput() {
  // Finished touches leave before the queue is applied, so a new press by the same finger starts a
  // fresh touch.
  std::erase_if(touches_, [](const Touch& t) { return t.finished(); });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  // A finger whose touch finished this frame, or began this frame and must wait to finish, takes
  // its later events next frame, in their order: each press and release is seen by one frame.
  uint32_t locked = 0;
  later_.clear();
  for (const Event& e : queue_) {
    // With Down, Up, Down queued at once, the first Down begins a touch, Up is refused and locks
    // the finger, and the second Down waits behind it. The next frame applies Up and locks again;
    // the last Down begins a touch in the third.
    if ((locked & Bit(e.fingerId)) || !Apply(e)) {
      locked |= Bit(e.fingerId);
      later_.push_back(e);
      continue;
    }
    const Touch* t = FindTouch(e.fingerId);
    if (t && t->finished()) locked |= Bit(e.fingerId);
  }
  queue_.swap(later_);  // both keep their room

  const Touch* primary = FindTouch(0);
  primaryPressed_ = primary && primary->phase == TouchPhase::Began;
  primaryReleased_ = primary && primary->finished();
  primaryHeld_ = primary && !primary->finished();
  // Remembered so that mousePosition still has an answer once the touch is gone.
  if (primary) hoverPosition_ = primary->position;
}

}  // namespace engine
