// Charges: each battery's and panel computer's charge by the object's place in the scene. The
// level (and so the maximum) comes from the keys; only the charge is the world's.
#include "game/persistence/scene_address.h"
#include "game/persistence/world_parts.h"
#include "game/production/batery.h"
#include "game/production/panel_pc.h"

namespace game::persistence {
namespace {

enum class Store : uint8_t { Battery = 0, Panel = 1 };

}  // namespace

void SaveCharges(const engine::Engine& e, RecordWriter& out) {
  uint32_t n = 0;
  e.ForEachObjectOfType<Batery>([&](const Batery&) { ++n; });
  e.ForEachObjectOfType<PanelPc>([&](const PanelPc&) { ++n; });
  out.U32(n);
  e.ForEachObjectOfType<Batery>([&](const Batery& b) {
    out.U8(uint8_t(Store::Battery));
    WriteAddress(out, b.transform());
    out.F32(b.bateryCharge);
  });
  e.ForEachObjectOfType<PanelPc>([&](const PanelPc& p) {
    out.U8(uint8_t(Store::Panel));
    WriteAddress(out, p.transform());
    out.F32(p.panelCharge);
  });
}

bool RestoreCharges(engine::Engine& e, RecordReader& in) {
  uint32_t n = 0;
  if (!in.Count(n, 9)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t kind = 0;
    if (!in.U8(kind)) return false;
    float charge = 0;
    if (kind == uint8_t(Store::Battery)) {
      Batery* b = ReadComponent<Batery>(in, e);
      if (!in.F32(charge)) return false;
      if (b) b->bateryCharge = charge;
    } else if (kind == uint8_t(Store::Panel)) {
      PanelPc* p = ReadComponent<PanelPc>(in, e);
      if (!in.F32(charge)) return false;
      if (p) p->panelCharge = charge;
    } else {
      return false;
    }
  }
  return in.AtEnd();
}

}  // namespace game::persistence
