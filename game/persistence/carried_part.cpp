// Carried: the kinds on the player's back and on each helper's, bottom first, and where each
// helper stands. An item still sliding out of its area counts as carried (the stack counts it
// from the moment it is taken) and comes back landed. The player's count of items on piles
// comes back with the piles.
#include <vector>

#include "game/foundation/item_kinds.h"
#include "game/persistence/scene_address.h"
#include "game/persistence/world_parts.h"
#include "game/player/player_trigger_controller.h"
#include "game/workers/helper.h"

namespace game::persistence {
namespace {

void WriteKinds(RecordWriter& out, const std::vector<engine::Ref<engine::GameObject>>& stack) {
  std::vector<uint8_t> kinds;
  for (const auto& item : stack) {
    const int row = item ? items::SlicedRow(item->tag) : -1;
    if (row >= 0 && item->activeSelf()) kinds.push_back(uint8_t(row));
  }
  out.U32(static_cast<uint32_t>(kinds.size()));
  for (uint8_t k : kinds) out.U8(k);
}

template <class Carrier>
bool ReadKinds(RecordReader& in, Carrier* carrier) {
  uint32_t n = 0;
  if (!in.Count(n, 1)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t row = 0;
    if (!in.U8(row) || row > 2) return false;
    if (carrier) carrier->PutOnBack(static_cast<CarryItem>(row));
  }
  return true;
}

}  // namespace

void SaveCarried(const engine::Engine& e, RecordWriter& out) {
  const PlayerTriggerController* player = PlayerTriggerController::Instance();
  out.U8(player ? 1 : 0);
  if (player) {
    out.I32(player->UnStackCount);
    WriteKinds(out, player->StackList);
  }
  uint32_t helpers = 0;
  e.ForEachObjectOfType<Helper>([&](const Helper&) { ++helpers; });
  out.U32(helpers);
  e.ForEachObjectOfType<Helper>([&](const Helper& h) {
    WriteAddress(out, h.transform());
    out.Vec(h.transform().position());
    WriteKinds(out, h.StackList);
  });
}

bool RestoreCarried(engine::Engine& e, RecordReader& in) {
  uint8_t hasPlayer = 0;
  if (!in.U8(hasPlayer)) return false;
  if (hasPlayer) {
    PlayerTriggerController* player = PlayerTriggerController::Instance();
    int32_t unstacked = 0;
    if (!in.I32(unstacked)) return false;
    if (player) player->UnStackCount = unstacked;
    if (!ReadKinds(in, player)) return false;
  }
  uint32_t helpers = 0;
  if (!in.Count(helpers, 20)) return false;
  for (uint32_t i = 0; i < helpers; ++i) {
    Helper* h = ReadComponent<Helper>(in, e);
    engine::Vec3 at;
    if (!in.Vec(at)) return false;
    // Moved by code: the navigation takes it as a teleport and the helper walks on from there.
    if (h) h->transform().SetPosition(at);
    if (!ReadKinds(in, h)) return false;
  }
  return in.AtEnd();
}

}  // namespace game::persistence
