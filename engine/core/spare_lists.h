// Emptied lists of one element type, kept for the next owner: a component made again and again
// (each copy of a template with a particle system, say) then finds the room its predecessor
// grew. Per thread, at most kMaxSpareLists lists of at most kMaxSpareListBytes each; nothing is
// kept under AddressSanitizer (block_pool.h).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/block_pool.h"

namespace engine {

inline constexpr size_t kMaxSpareLists = 64;
inline constexpr size_t kMaxSpareListBytes = size_t{64} << 10;

template <class T>
class SpareLists {
 public:
  // Gives `list` room for `count` elements, from the smallest kept list that is large enough;
  // the elements it holds stay.
  static void Reserve(std::vector<T>& list, size_t count) {
    if (list.capacity() >= count) return;
    if (closed_) {
      list.reserve(count);
      return;
    }
    std::vector<std::vector<T>>& kept = Local().lists;
    auto best = kept.end();
    for (auto it = kept.begin(); it != kept.end(); ++it)
      if (it->capacity() >= count && (best == kept.end() || it->capacity() < best->capacity()))
        best = it;
    if (best == kept.end()) {
      list.reserve(count);
      return;
    }
    std::vector<T> room = std::move(*best);
    kept.erase(best);
    room.assign(list.begin(), list.end());
    list.swap(room);
  }

  // Keeps the room of `list` (emptied) for a later Reserve, when there is space for it.
  static void Keep(std::vector<T>&& list) {
    if (!detail::kReuseFreedStorage || closed_ || list.capacity() == 0 ||
        list.capacity() * sizeof(T) > kMaxSpareListBytes)
      return;
    Stash& stash = Local();
    if (stash.lists.size() >= kMaxSpareLists) return;
    if (stash.lists.capacity() == 0) stash.lists.reserve(kMaxSpareLists);
    list.clear();
    stash.lists.push_back(std::move(list));
  }

 private:
  struct Stash {
    std::vector<std::vector<T>> lists;
    Stash() = default;
    Stash(const Stash&) = delete;
    Stash& operator=(const Stash&) = delete;
    ~Stash() { closed_ = true; }  // owners freed later (static destructors) keep nothing
  };
  static Stash& Local() {
    thread_local Stash stash;
    return stash;
  }
  static constinit inline thread_local bool closed_ = false;
};

}  // namespace engine
