// The process-wide handle table. Slots are reused with a bumped generation, so a stale handle
// never resolves to a newer object.
#include "engine/core/handle.h"

#include <vector>

namespace engine::detail {
namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
  std::vector<uint32_t> free;
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

HandleId AllocateHandle(Object* object) {
  Table& t = table();
  uint32_t slot;
  if (!t.free.empty()) {
    slot = t.free.back();
    t.free.pop_back();
  } else {
    slot = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[slot].object = object;
  return {slot, t.slots[slot].generation};
}

void ReleaseHandle(HandleId id) {
  Table& t = table();
  if (id.slot == 0 || id.slot >= t.slots.size()) return;
  Slot& s = t.slots[id.slot];
  if (s.generation != id.generation) return;
  s.object = nullptr;
  ++s.generation;
  t.free.push_back(id.slot);
}

Object* ResolveHandle(HandleId id) {
  Table& t = table();
  if (id.slot == 0 || id.slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.slot];
  return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace engine::detail
