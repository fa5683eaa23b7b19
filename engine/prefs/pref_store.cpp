#include "engine/prefs/pref_store.h"

#include "engine/core/log.h"

namespace engine {

PrefStore::PrefStore(std::unique_ptr<PrefBackend> backend) : backend_(std::move(backend)) {
  values_ = backend_->Load();
}
PrefStore::PrefStore() : PrefStore(std::make_unique<MemoryPrefBackend>()) {}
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
  if (it != values_.end() && it->second == v) return;
  values_.insert_or_assign(std::string(key), v);
  pending_.insert_or_assign(std::string(key), v);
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
  warnedFailure_ = false;
  pending_.clear();
  return true;
}

}  // namespace engine
