// ComponentList: the engine's lists of components (every component, those of a type, the live
// ones of a stage or a type), ordered by a key that never changes (creation or wake order).
// Leaving nulls the entry found by its key, with no scan of the list; the nulls go in one pass
// once they are half the list and nothing walks it, so a long game's departures cost no more
// than its arrivals. Walks go by index: an entry that joins behind the cursor is seen in the same
// pass, one that joins in front of it (already passed) is not.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace engine {

class Component;

class ComponentList {
 public:
  struct Entry {
    uint64_t key;
    Component* component;  // null: left, dropped at the next compaction
  };

  // Joins at the place of `key` (the end, nearly always); a present entry is left as it is and a
  // nulled one takes `component` again.
  void Insert(uint64_t key, Component* component);
  // Nulls the entry of `key`, if there is one.
  void Remove(uint64_t key);
  void Clear();
  // Drops the nulls when they are half the list and no walk is under way.
  void MaybeCompact();

  // fn(Component&) for each entry in key order, by index; fn may insert and remove. Walks of one
  // list do not nest.
  template <class Fn>
  void Walk(Fn&& fn) {
    assert(walking_ == 0);
    ++walking_;
    for (cursor_ = 0; cursor_ < entries_.size(); ++cursor_)
      if (Component* c = entries_[cursor_].component) fn(*c);
    --walking_;
    MaybeCompact();
  }

  // fn(Component&) for each present entry whose key is above `key`, the last one first: with
  // keys that only grow, the entries that joined since `key` was lastKey(). fn must not insert
  // or remove.
  template <class Fn>
  void ForEachAbove(uint64_t key, Fn&& fn) const {
    for (size_t i = entries_.size(); i > 0 && entries_[i - 1].key > key; --i)
      if (Component* c = entries_[i - 1].component) fn(*c);
  }
  // The key of the last entry, present or nulled; 0 for an empty list.
  uint64_t lastKey() const { return entries_.empty() ? 0 : entries_.back().key; }

  // Iteration skipping the nulls.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Component*;
    using difference_type = std::ptrdiff_t;
    using pointer = Component* const*;
    using reference = Component*;
    Iterator() = default;
    Iterator(const Entry* at, const Entry* end) : at_(at), end_(end) { Skip(); }
    Component* operator*() const { return at_->component; }
    Iterator& operator++() {
      ++at_;
      Skip();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    void Skip() {
      while (at_ != end_ && !at_->component) ++at_;
    }
    const Entry* at_ = nullptr;
    const Entry* end_ = nullptr;
  };
  Iterator begin() const { return {entries_.data(), entries_.data() + entries_.size()}; }
  Iterator end() const {
    const Entry* e = entries_.data() + entries_.size();
    return {e, e};
  }
  bool empty() const { return entries_.size() == nulls_; }
  // Entries present (not nulled).
  size_t size() const { return entries_.size() - nulls_; }
  // The first present entry, or null.
  Component* front() const;

 private:
  std::vector<Entry> entries_;
  size_t nulls_ = 0;
  size_t cursor_ = 0;
  int walking_ = 0;
};

}  // namespace engine
