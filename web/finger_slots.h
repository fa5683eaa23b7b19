// FingerSlots: the browser's touch identifiers (any integers, reused freely) as the engine's
// finger ids. The first finger down takes id 0, the primary pointer; later fingers take the
// lowest free id, so the joystick thumb keeps its id while other fingers come and go.
#pragma once

#include <array>

namespace web {

class FingerSlots {
 public:
  static constexpr int kFingers = 10;

  // The finger id for a new touch; -1 when ten are down already or the touch is known.
  int Begin(long touchId);
  // The finger id of a touch that is down; -1 when it is not.
  int Find(long touchId) const;
  // Frees the touch's finger id; returns it (or -1 when the touch was not down).
  int End(long touchId);
  // Frees every id (the page lost the touches: hidden, blurred).
  void Clear() { used_.fill(false); }
  bool anyDown() const;

 private:
  std::array<long, kFingers> touch_{};
  std::array<bool, kFingers> used_{};
};

}  // namespace web
