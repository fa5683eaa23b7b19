// Enter / stay / exit from two sorted overlap sets, and safe delivery.
#include "engine/physics/trigger_events.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace engine {
namespace {

// Turns the overlaps of a step into enter, stay and exit events, then calls the handlers on both
// objects. Update compares the new pairs with the kept set by binary search and swaps them in;
// DeliverTriggerEvents sends each event twice, with the two colliders exchanged. The searches need
// both sets in KeyLess order, so the kept set must stay sorted between steps.
bool KeyLess(const TriggerPair& l, const TriggerPair& r) {
  return l.a != r.a ? l.a < r.a : l.b < r.b;
}
bool KeyEqual(const TriggerPair& l, const TriggerPair& r) {
  return l.a == r.a && l.b == r.b;
}

void Append(std::vector<TriggerEvent>& events, TriggerPhase phase, const TriggerPair& p) {
  events.push_back(TriggerEvent{phase, p.colliderA, p.colliderB});
}

bool InWorld(const Collider* c) {
  return c && !c->destroyPending() && c->isActiveAndEnabled();
}

void Call(Component& receiver, TriggerPhase phase, Collider& other) {
  switch (phase) {
    case TriggerPhase::Enter:
      receiver.OnTriggerEnter(other);
      break;
    case TriggerPhase::Stay:
      receiver.OnTriggerStay(other);
      break;
    case TriggerPhase::Exit:
      receiver.OnTriggerExit(other);
      break;
  }
}

uint32_t HandlerBit(TriggerPhase phase) {
  switch (phase) {
    case TriggerPhase::Enter:
      return kHandlesTriggerEnter;
    case TriggerPhase::Stay:
      return kHandlesTriggerStay;
    case TriggerPhase::Exit:
      return kHandlesTriggerExit;
  }
  return 0;
}

// Sends one event to the components of `self`'s object. The receivers are snapshotted as
// handles, since a handler may add, destroy or deactivate anything; only components whose type
// has a handler for the phase are taken (the others' handlers do nothing).
void Send(TriggerPhase phase, const Ref<Collider>& self, const Ref<Collider>& other,
          std::vector<Ref<Component>>& receivers) {
  Collider* s = self.get();
  // This applies to exits too: if either collider is disabled or being destroyed by now, neither
  // side hears of the event.
  if (!InWorld(s) || !InWorld(other.get())) return;
  const uint32_t bit = HandlerBit(phase);
  receivers.clear();
  for (Component* c : s->gameObject().components())
    if (c->type().handlers & bit) receivers.emplace_back(c);
  for (const Ref<Component>& r : receivers) {
    s = self.get();
    Collider* o = other.get();
    // An earlier handler may have taken a collider out, which ends the event for all remaining
    // receivers; a lost component skips only itself.
    if (!InWorld(s) || !InWorld(o)) return;
    Component* c = r.get();
    if (!c || c->destroyPending()) continue;
    Call(*c, phase, *o);
  }
}

}  // namespace

void TriggerTracker::Update(std::vector<TriggerPair>& now, std::vector<TriggerEvent>& events) {
  std::sort(now.begin(), now.end(), KeyLess);
  // unique drops only neighbouring equals, so the sort must come first; a surviving duplicate
  // would be reported twice.
  now.erase(std::unique(now.begin(), now.end(), KeyEqual), now.end());
  auto contains = [](const std::vector<TriggerPair>& set, const TriggerPair& p) {
    return std::binary_search(set.begin(), set.end(), p, KeyLess);
  };
  // With (1,2) and (1,3) kept and (1,3) and (2,4) new, this gives exit (1,2), enter (2,4), stay
  // (1,3).
  for (const TriggerPair& p : pairs_)
    if (!contains(now, p)) Append(events, TriggerPhase::Exit, p);
  for (const TriggerPair& p : now)
    if (!contains(pairs_, p)) Append(events, TriggerPhase::Enter, p);
  for (const TriggerPair& p : now)
    if (contains(pairs_, p)) Append(events, TriggerPhase::Stay, p);
  // Must follow all three loops, which read the old set; the caller's vector is left holding that
  // set.
  pairs_.swap(now);
}

void TriggerTracker::Forget(uint64_t colliderId) {
  // Erasing keeps the order of the rest, so no new sort is needed.
  std::erase_if(pairs_, [colliderId](const TriggerPair& p) {
    return p.a == colliderId || p.b == colliderId;
  });
}

void DeliverTriggerEvents(const std::vector<TriggerEvent>& events,
                          std::vector<Ref<Component>>& receivers) {
  for (const TriggerEvent& e : events) {
    Send(e.phase, e.colliderA, e.colliderB, receivers);
    Send(e.phase, e.colliderB, e.colliderA, receivers);
  }
}

}  // namespace engine
