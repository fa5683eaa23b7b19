/*
 * Keeps a working copy of keys and records next to a list of what differs from the backend. Every
 * setter updates the working copy first and notes the change as pending only if the value really
 * differs. Commit() passes the pending maps on and empties them only when the backend reports
 * success. Callers that resolved a key reach its value through a cached pointer, which holds
 * because entries are overwritten in place and never erased.
 */
#include "engine/prefs/pref_store.h"

#include "engine/core/log.h"

namespace engine {

PrefStore::PrefStore(std::unique_ptr<PrefBackend> backend) : backend_(std::move(backend)) {
  values_ = backend_->Load();
  records_ = backend_->LoadRecords();
}
PrefStore::PrefStore() : PrefStore(std::make_unique<MemoryPrefBackend>()) {}
// The last attempt to save runs while the backend still exists. The count adds keys and records:
// two unsaved keys and one record are reported as 3.
PrefStore::~PrefStore() {
  if (Commit()) return;
  Log::Error(Str(pending_.size() + pendingRecords_.size(),
                 " change(s) of this session could not be saved to ", backend_->Describe(),
                 " and are lost; the file keeps the progress of the last successful save"));
}

// A linear search, meant to run once per key rather than every frame. The list only grows, so an
// index handed out earlier keeps its meaning, and resolving the same name twice gives the same
// index.
PrefStore::KeyId PrefStore::Resolve(std::string_view key) {
  for (uint32_t i = 0; i < resolved_.size(); ++i)
    if (resolved_[i].name == key) return {i};
  resolved_.push_back({std::string(key), nullptr});
  return {static_cast<uint32_t>(resolved_.size() - 1)};
}

PrefValue* PrefStore::Find(KeyId key) const {
  // The index must come from this store's own Resolve(); it is not checked here.
  Resolved& r = resolved_[key.index];
  // Only a hit is cached. An absent key is searched again on each call, so a later write under its
  // plain name is noticed.
  if (!r.value)
    if (auto it = values_.find(r.name); it != values_.end())
      r.value = const_cast<PrefValue*>(&it->second);
  return r.value;
}

int PrefStore::GetInt(KeyId key, int fallback) const {
  const PrefValue* v = Find(key);
  return v && v->type == PrefValue::Type::Int ? v->i : fallback;
}

float PrefStore::GetFloat(KeyId key, float fallback) const {
  const PrefValue* v = Find(key);
  return v && v->type == PrefValue::Type::Float ? v->f : fallback;
}

void PrefStore::SetInt(KeyId key, int value) {
  PrefValue v;
  v.type = PrefValue::Type::Int;
  v.i = value;
  // An unchanged value ends here without a search by name. A real change goes through the name
  // overload, so it is marked pending like any other.
  if (PrefValue* stored = Find(key); stored && *stored == v) return;
  SetInt(resolved_[key.index].name, value);
}

void PrefStore::SetFloat(KeyId key, float value) {
  PrefValue v;
  v.type = PrefValue::Type::Float;
  v.f = value;
  if (PrefValue* stored = Find(key); stored && *stored == v) return;
  SetFloat(resolved_[key.index].name, value);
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
    // The type counts too: a key holding int 1 that is set to float 1 changes, and GetInt() then
    // returns its fallback.
    if (it->second == v) return;
    it->second = v;
  } else {
    values_.emplace(std::string(key), v);
  }
  // Compared with the working copy, not with the backend: going from 5 to 6 and back to 5 within a
  // frame still leaves a pending write of 5.
  MarkPending(key, v);
}

const std::string* PrefStore::GetRecord(std::string_view name) const {
  auto it = records_.find(name);
  return it == records_.end() ? nullptr : &it->second;
}

// A record set several times within a frame is written once, with its last bytes.
void PrefStore::SetRecord(std::string_view name, std::string_view bytes) {
  auto it = records_.find(name);
  // A new name skips the equality check, so a record first set to empty bytes is still saved.
  if (it == records_.end()) {
    it = records_.emplace(std::string(name), std::string()).first;
  } else if (it->second == bytes) {
    return;
  }
  it->second.assign(bytes);
  auto pending = pendingRecords_.find(name);
  if (pending == pendingRecords_.end())
    pendingRecords_.emplace(std::string(name), std::string(bytes));
  else
    pending->second.assign(bytes);
}

// A key changed again within a frame keeps its entry; a new one takes an entry that an earlier
// commit handed back, so that a frame of changes to the usual keys allocates nothing.
void PrefStore::MarkPending(std::string_view key, PrefValue v) {
  if (auto it = pending_.find(key); it != pending_.end()) {
    it->second = v;
    return;
  }
  // New entries are made only when no spare is left, so spare and pending entries together never
  // exceed the largest number of keys pending at once.
  if (spareEntries_.empty()) {
    pending_.emplace(std::string(key), v);
    return;
  }
  PrefMap::node_type entry = std::move(spareEntries_.back());
  spareEntries_.pop_back();
  // An extracted node lets its key be changed, and assigning reuses the string's buffer when the
  // name fits. The search above proved the key absent, so the insert below takes the node.
  entry.key().assign(key);
  entry.mapped() = v;
  pending_.insert(std::move(entry));
}

bool PrefStore::Commit() {
  if (pending_.empty() && pendingRecords_.empty()) return true;
  const bool written = pendingRecords_.empty() ? backend_->Commit(pending_)
                                               : backend_->CommitFrame(pending_, pendingRecords_);
  if (!written) {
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
  warnedFailure_ = false;
  while (!pending_.empty()) spareEntries_.push_back(pending_.extract(pending_.begin()));
  pendingRecords_.clear();
  return true;
}

}  // namespace engine
