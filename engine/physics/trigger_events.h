// Trigger events: the overlap set of one physics step compared with the last one's, giving
// enter / stay / exit, and their delivery to the components of both objects.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class Collider;
class Component;

enum class TriggerPhase { Enter, Stay, Exit };

// Two overlapping colliders, keyed by their creation indexes with a < b.
struct TriggerPair {
  uint64_t a = 0, b = 0;
  Ref<Collider> colliderA, colliderB;
};

struct TriggerEvent {
  TriggerPhase phase;
  Ref<Collider> colliderA, colliderB;
};

class TriggerTracker {
 public:
  // Replaces the overlap set with `now` (any order, duplicates allowed) and appends the events:
  // every exit first, then every enter, then every stay, each group in key order. Exits come
  // first so that leaving one area and entering the next in one step reads as that.
  void Update(std::vector<TriggerPair>& now, std::vector<TriggerEvent>& events);
  // Drops every pair of a collider that left the world, without an exit event; if it comes
  // back while overlapping it enters again.
  void Forget(uint64_t colliderId);
  void Clear() { pairs_.clear(); }
  const std::vector<TriggerPair>& pairs() const { return pairs_; }

 private:
  std::vector<TriggerPair> pairs_;  // sorted by (a, b)
};

// Calls OnTriggerEnter/Stay/Exit(other) on every component of each collider's object. Safe when
// handlers deactivate or destroy objects or disable colliders: each call first checks through
// handles that both colliders are still enabled, active and not destroyed, and that the
// receiving component still exists. `receivers` is scratch room, kept by the caller so that a
// step allocates nothing.
void DeliverTriggerEvents(const std::vector<TriggerEvent>& events,
                          std::vector<Ref<Component>>& receivers);

}  // namespace engine
