// ComponentList: keyed insertion and removal by binary search, compaction by halves.
#include "engine/core/component_list.h"

#include <algorithm>

namespace engine {

namespace {
// Keeps the entries sorted by key, so that joining and leaving both find their place by binary
// search. Leaving only nulls an entry, which keeps the indexes steady under a walk; nulls_ counts
// such entries until MaybeCompact drops them.
bool KeyBefore(const ComponentList::Entry& e, uint64_t key) {
  return e.key < key;
}
}  // namespace

void ComponentList::Insert(uint64_t key, Component* component) {
  if (entries_.empty() || entries_.back().key < key) {
    entries_.push_back(Entry{key, component});
    return;
  }
  auto at = std::lower_bound(entries_.begin(), entries_.end(), key, KeyBefore);
  if (at != entries_.end() && at->key == key) {
    if (!at->component) {
      at->component = component;
      --nulls_;
    }
    return;
  }
  const auto index = static_cast<size_t>(at - entries_.begin());
  entries_.insert(at, Entry{key, component});
  // With the cursor at 2, an insert at index 1 or 2 moves the current entry to 3; without this
  // step the walk would visit it twice.
  if (walking_ && index <= cursor_) ++cursor_;  // the entry under the cursor moved up by one
}

void ComponentList::Remove(uint64_t key) {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), key, KeyBefore);
  if (at == entries_.end() || at->key != key || !at->component) return;
  at->component = nullptr;
  ++nulls_;
}

void ComponentList::Clear() {
  entries_.clear();
  nulls_ = 0;
}

void ComponentList::MaybeCompact() {
  // 3 nulls among 6 entries compact, 2 do not.
  if (walking_ || nulls_ == 0 || nulls_ * 2 < entries_.size()) return;
  std::erase_if(entries_, [](const Entry& e) { return !e.component; });
  nulls_ = 0;
}

Component* ComponentList::front() const {
  for (const Entry& e : entries_)
    if (e.component) return e.component;
  return nullptr;
}

}  // namespace engine
