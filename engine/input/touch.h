// One finger on the screen as the frame sees it: id, position in screen pixels (origin bottom-left,
// +y up) and the phase the frame computed for it.
#pragma once

#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
FL_ENUM(TouchPhase, Began, Moved, Stationary, Ended, Canceled)

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};       // pixels, origin bottom-left
  Vec2 deltaPosition{0, 0};  // pixels moved since the previous frame
  TouchPhase phase = TouchPhase::Began;

  // Ended or Canceled: the touch is gone from the next frame on.
  bool finished() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

}  // namespace engine
