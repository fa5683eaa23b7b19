// The process-wide handle table. Slots are reused with a bumped generation, so a stale handle
// never resolves to a newer object.
#include "engine/core/handle.h"

#include <vector>

namespace engine::detail {
namespace {
struct Table {
  std::vector<HandleSlot> slots{HandleSlot{}};  // slot 0 stays empty
  std::vector<uint32_t> free;
  Table() { Publish(); }
  ~Table() { gHandleSlots = {}; }
  void Publish() { gHandleSlots = {slots.data(), static_cast<uint32_t>(slots.size())}; }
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
    t.slots.push_back(HandleSlot{});
    t.Publish();
  }
  t.slots[slot].object = object;
  return {slot, t.slots[slot].generation};
}

void ReleaseHandle(HandleId id) {
  Table& t = table();
  if (id.slot == 0 || id.slot >= t.slots.size()) return;
  HandleSlot& s = t.slots[id.slot];
  if (s.generation != id.generation) return;
  s.object = nullptr;
  ++s.generation;
  gRecentReleases[gHandleReleases % kRecentReleases] = id.slot;
  ++gHandleReleases;
  t.free.push_back(id.slot);
}

}  // namespace engine::detail
