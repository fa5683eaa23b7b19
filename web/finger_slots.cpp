/*
 * Two parallel arrays are scanned to map touch identifiers to small ids, and used_ alone decides
 * whether an entry counts.
 */
#include "web/finger_slots.h"

namespace web {

int FingerSlots::Begin(long touchId) {
  if (Find(touchId) >= 0) return -1;
  for (int f = 0; f < kFingers; ++f) {
    if (used_[f]) continue;
    used_[f] = true;
    touch_[f] = touchId;
    return f;
  }
  return -1;
}

int FingerSlots::Find(long touchId) const {
  // An entry freed by End or Clear keeps its old identifier.
  for (int f = 0; f < kFingers; ++f)
    if (used_[f] && touch_[f] == touchId) return f;
  return -1;
}

int FingerSlots::End(long touchId) {
  const int f = Find(touchId);
  if (f >= 0) used_[f] = false;
  return f;
}

bool FingerSlots::anyDown() const {
  for (bool u : used_)
    if (u) return true;
  return false;
}

}  // namespace web
