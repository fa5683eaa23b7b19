// The tween pool: slots, lookups and control (kill, scene unload).
#include "engine/tween/tween_service.h"

#include "engine/tween/tween_records.h"

namespace engine {

using namespace tween_records;

TweenService::TweenService(Engine& engine) : Service(engine) {}
TweenService::~TweenService() = default;

// --- pool ------------------------------------------------------------------------------------

TweenService::Record& TweenService::RecordAt(uint32_t slot) const {
  // The shift picks the chunk and the mask the place within it, which holds only while kChunkSize
  // is 1 << kChunkBits. Chunks are held by pointer, so a Record reference stays valid when Grow
  // adds another one.
  static_assert(sizeof(Record) == 64, "a tween record is one cache line");
  return chunks_[slot >> kChunkBits]->records[slot & (kChunkSize - 1)];
}

TweenService::Cold& TweenService::ColdAt(uint32_t slot) const {
  return chunks_[slot >> kChunkBits]->cold[slot & (kChunkSize - 1)];
}

size_t TweenService::capacity() const {
  return chunks_.size() * kChunkSize;
}

void TweenService::Reserve(size_t tweens) {
  while (capacity() < tweens) Grow();
}

void TweenService::Grow() {
  const uint32_t first = static_cast<uint32_t>(capacity());
  chunks_.push_back(std::make_unique<Chunk>());
  std::vector<uint32_t> ring(capacity());
  // Unrolls the free slots, oldest first, to the front of the larger ring, so FIFO order survives:
  // with a ring of 4, head 3 and count 2, entries 3 and 0 land at 0 and 1. On the first growth the
  // count is 0, so the modulo by an empty ring is never reached.
  for (size_t i = 0; i < freeCount_; ++i) ring[i] = freeRing_[(freeHead_ + i) % freeRing_.size()];
  for (uint32_t k = 0; k < kChunkSize; ++k) ring[freeCount_ + k] = first + k;
  freeRing_ = std::move(ring);
  freeHead_ = 0;
  freeCount_ += kChunkSize;
  active_.reserve(capacity());
  ForEachBatchArray([&](auto& array) { array.reserve(capacity()); });
}

uint32_t TweenService::AllocateSlot() {
  if (freeCount_ == 0) Grow();
  const uint32_t slot = freeRing_[freeHead_];
  freeHead_ = (freeHead_ + 1) % freeRing_.size();
  --freeCount_;
  return slot;
}

TweenService::PathStorage& TweenService::AcquirePath() {
  if (freePaths_.empty()) {
    paths_.push_back(std::make_unique<PathStorage>());
    freePaths_.reserve(paths_.size());  // a release never allocates
    return *paths_.back();
  }
  PathStorage* storage = freePaths_.back();
  freePaths_.pop_back();
  return *storage;
}

TweenService::Record* TweenService::Find(TweenId tween) const {
  // A handle stays valid after its tween ends, until Start reuses the slot and raises the
  // generation: a handle of generation 3 then misses a record at 4.
  if (tween.generation == 0 || tween.slot >= capacity()) return nullptr;
  Record& r = RecordAt(tween.slot);
  return r.generation == tween.generation ? &r : nullptr;
}

bool TweenService::IsActive(TweenId tween) const {
  const Record* r = Find(tween);
  return r && r->state == Record::State::Running;
}

bool TweenService::IsComplete(TweenId tween) const {
  const Record* r = Find(tween);
  return r && r->state == Record::State::Completed;
}

int TweenService::CountOf(const Object& target) const {
  int n = 0;
  for (uint32_t slot : active_) {
    const Record& r = RecordAt(slot);
    // Ended tweens stay in active_ until a sweep, so the state has to be tested as well as the
    // target.
    n += r.state == Record::State::Running && r.target == target.handle();
  }
  return n;
}

// --- control ---------------------------------------------------------------------------------

int TweenService::Kill(const Object& target, bool complete) {
  const HandleId id = target.handle();
  int ended = 0;
  // A counter rather than a flag, because a completion may itself call Kill, and the inner call
  // must not lift the outer one's hold on active_.
  ++busy_;
  const size_t count = active_.size();  // tweens that completions start now survive
  for (size_t i = 0; i < count; ++i) {
    // Read by index each time: a completion that starts a tween may reallocate active_, which
    // would invalidate an iterator.
    const uint32_t slot = active_[i];
    Record& r = RecordAt(slot);
    if (r.state != Record::State::Running || !(r.target == id)) continue;
    ++ended;
    Finish(slot, r, complete);
  }
  --busy_;
  return ended;
}

void TweenService::Kill(TweenId tween, bool complete) {
  Record* r = Find(tween);
  if (!Running(r)) return;
  ++busy_;
  Finish(tween.slot, *r, complete);
  --busy_;
}

void TweenService::KillAll(bool complete) {
  ++busy_;
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t slot = active_[i];
    Record& r = RecordAt(slot);
    if (r.state == Record::State::Running) Finish(slot, r, complete);
  }
  --busy_;
}

void TweenService::SceneUnloading() {
  KillAll(false);
  // When called from inside a pass or a kill, the ended entries stay, since compacting active_ now
  // would shift the indices that the outer loop is still using.
  if (busy_ == 0) Sweep();
}

}  // namespace engine
