// Timers (Invoke, InvokeRepeating) and sequences (coroutines) owned by components.
#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

// Sequences are only marked here, because one of them may be the caller; ReapSequences destroys
// their frames later. Those whose owner no longer resolves are ended as well.
void Engine::EndSequencesOf(const GameObject& object) {
  for (RunningSequence& s : sequences_) {
    if (!s.handle) continue;
    Object* owner = detail::ResolveHandle(s.owner);
    auto* c = static_cast<Component*>(owner);
    if (!c || &c->gameObject() == &object) s.ended = true;
  }
}

void Engine::ReapSequences() {
  if (runningSequence_) return;  // never destroy frames while one of them is executing
  for (RunningSequence& s : sequences_)
    if (s.handle && (s.ended || s.handle.done())) {
      s.handle.destroy();
      s.handle = {};
    }
  sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                  [](const RunningSequence& s) { return !s.handle; }),
                   sequences_.end());
}

// A negative period means a single run. A period of zero leaves the due time unchanged, so the
// timer runs every frame once due.
void Engine::AddTimer(Component& owner, const OpInfo& op, double delay, double period) {
  timers_.push_back(Timer{owner.handle(), &op, time_.time + delay, period});
}

// A null op cancels every timer of the owner. Entries are marked, not erased, since an op called
// from RunTimers may cancel while that loop is indexing the list.
void Engine::CancelTimers(const Component& owner, const OpInfo* op) {
  for (Timer& t : timers_)
    if (t.owner == owner.handle() && (!op || t.op == op)) t.done = true;
}

// Cancelled timers can linger in the list until RunTimers erases them, so done ones must be
// skipped.
bool Engine::HasTimer(const Component& owner, const OpInfo& op) const {
  for (const Timer& t : timers_)
    if (!t.done && t.owner == owner.handle() && t.op == &op) return true;
  return false;
}

void Engine::RunTimers() {
  const double now = time_.frameTime;
  const uint64_t frame = time_.frameCount;
  // Timers added while running (index loop) are seen in this same pass.
  for (size_t i = 0; i < timers_.size(); ++i) {
    if (timers_[i].done || timers_[i].lastRunFrame == frame) continue;
    auto* owner = static_cast<Component*>(detail::ResolveHandle(timers_[i].owner));
    if (!owner || owner->destroyPending_) {
      timers_[i].done = true;
      continue;
    }
    if (timers_[i].due > now + kTimeEpsilon) continue;
    // This reference is valid only until the invoke below, which may add timers and move the
    // vector's storage. All state is therefore updated first, which also lets the op cancel its
    // own timer.
    Timer& t = timers_[i];
    t.lastRunFrame = frame;
    const OpInfo* op = t.op;
    // With due 1.0 and period 0.5, a frame at 2.2 runs once and sets due to 1.5; a frame at 2.3
    // runs it again and sets 2.0.
    if (t.period < 0)
      t.done = true;
    else
      t.due += t.period;  // no catch-up: at most one run per frame
    op->invoke(*owner, OpArg{});
  }
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.done; }),
      timers_.end());
}

// The list takes over the coroutine frame. If the owner is inactive or being destroyed, the
// sequence enters already ended, so that the reap frees its frame without resuming it.
void Engine::AddSequence(Component& owner, Sequence sequence) {
  if (sequence.done()) return;
  bool ownerLive = owner.gameObject().activeInHierarchy() && !owner.destroyPending_;
  sequences_.push_back(RunningSequence{owner.handle(), sequence.release(), !ownerLive});
  if (!ownerLive) ReapSequences();
}

void Engine::RunSequences() {
  const uint64_t frame = time_.frameCount;
  for (size_t i = 0; i < sequences_.size(); ++i) {
    if (!sequences_[i].handle || sequences_[i].ended) continue;
    auto* owner = static_cast<Component*>(detail::ResolveHandle(sequences_[i].owner));
    if (!owner || owner->destroyPending_ || !owner->gameObject().activeInHierarchy()) {
      sequences_[i].ended = true;
      continue;
    }
    Sequence::Handle h = sequences_[i].handle;
    const SequenceWait& w = h.promise().wait;
    // A wait with startFrame 10 cannot resume before frame 11, even if its condition already
    // holds.
    if (frame <= w.startFrame) continue;
    bool ready = false;
    switch (w.kind) {
      case SequenceWait::Kind::Seconds:
        ready = time_.frameTime + kTimeEpsilon >= w.resumeAt;
        break;
      case SequenceWait::Kind::Frame:
        ready = true;
        break;
      case SequenceWait::Kind::Until:
        // An empty condition counts as met, so the sequence does not wait forever.
        ready = !w.until || w.until();
        break;
      case SequenceWait::Kind::None:
        ready = true;
        break;
    }
    if (!ready) continue;
    // While this is set, ReapSequences returns at once. The handle was copied out because the
    // resumed body may add sequences and reallocate the list.
    runningSequence_ = true;
    h.resume();
    runningSequence_ = false;
  }
  ReapSequences();
}

}  // namespace engine
