/*
 * Serves every read from values_ and tracks what the backend has not yet accepted in pending_. A
 * setter goes through Set, which drops writes that change nothing, then MarkPending, which keeps
 * only the latest value per key. Commit empties pending_ only after the backend accepts it, so a
 * failed write is retried with later changes merged in.
 */
#include "engine/prefs/pref_store.h"

#include "engine/core/log.h"

namespace engine {

PrefStore::PrefStore(std::unique_ptr<PrefBackend> backend) : backend_(std::move(backend)) {
  values_ = backend_->Load();
}
PrefStore::PrefStore() : PrefStore(std::make_unique<MemoryPrefBackend>()) {}
// The last attempt, as no later frame can carry the changes. backend_ is still alive here because
// members are destroyed after this body.
PrefStore::~PrefStore() {
  if (Commit()) return;
  Log::Error(Str(pending_.size(), " change(s) of this session could not be saved to ",
                 backend_->Describe(),
                 " and are lost; the file keeps the progress of the last successful save"));
}

bool PrefStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

int PrefStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.type != PrefValue::Type::Int) return fallback;
  return it->second.i;
}

float PrefStore::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.type != PrefValue::Type::Float) return fallback;
  return it->second.f;
}

// v.f stays 0: equality compares both fields, so the unused one must keep its default for equal
// ints to match.
void PrefStore::SetInt(std::string_view key, int value) {
  PrefValue v;
  v.type = PrefValue::Type::Int;
  v.i = value;
  Set(key, v);
}

void PrefStore::SetFloat(std::string_view key, float value) {
  PrefValue v;
  v.type = PrefValue::Type::Float;
  v.f = value;
  Set(key, v);
}

void PrefStore::Set(std::string_view key, PrefValue v) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    // Compares with the current value, not the last committed one: going from 1 to 2 and back to 1
    // within a frame still leaves 1 pending.
    if (it->second == v) return;
    it->second = v;
  } else {
    values_.emplace(std::string(key), v);
  }
  MarkPending(key, v);
}

// A key changed again within a frame keeps its entry; a new one takes an entry that an earlier
// commit handed back, so that a frame of changes to the usual keys allocates nothing.
void PrefStore::MarkPending(std::string_view key, PrefValue v) {
  if (auto it = pending_.find(key); it != pending_.end()) {
    it->second = v;
    return;
  }
  if (spareEntries_.empty()) {
    pending_.emplace(std::string(key), v);
    return;
  }
  PrefMap::node_type entry = std::move(spareEntries_.back());
  spareEntries_.pop_back();
  // An extracted node belongs to no map, so its key may change without breaking the order.
  entry.key().assign(key);
  entry.mapped() = v;
  pending_.insert(std::move(entry));
}

bool PrefStore::Commit() {
  if (pending_.empty()) return true;
  if (!backend_->Commit(pending_)) {
    if (!warnedFailure_) {
      std::string why = backend_->LastError();
      Log::Warning("could not save progress to " + backend_->Describe() +
                   (why.empty() ? "" : " (" + why + ")") +
                   "; the game keeps it in memory and retries every frame");
      warnedFailure_ = true;
    }
    return false;
  }
  if (warnedFailure_) Log::Info("progress saved to " + backend_->Describe() + " again");
  // Rearms the warning for the next run of failures.
  warnedFailure_ = false;
  while (!pending_.empty()) spareEntries_.push_back(pending_.extract(pending_.begin()));
  return true;
}

}  // namespace engine
