// Dummies: for each dummy area, the dummy its welding arms weld onto: its worth so far and which
// body parts took which element. A slot that an arm has claimed but not yet welded (the piece is
// still in its hand, and goes back to a basket) is free again. A dummy whose every slot was
// welded starts its completion over, as the last weld would have started it.
#include <algorithm>
#include <array>
#include <vector>

#include "engine/media/skinned_mesh_renderer.h"
#include "game/persistence/scene_address.h"
#include "game/persistence/world_parts.h"
#include "game/production/welding_arm_controller.h"
#include "game/sales/dummy.h"
#include "game/sales/dummy_area.h"
#include "game/sales/dummy_hierarchy.h"

namespace game::persistence {
namespace {

constexpr uint8_t kFree = 0;  // then 1 + the element's kind (0 wood, 1 iron, 2 diamond)

const WeldingArmController* FirstArm(const DummyArea& area) {
  for (const auto* arm : {&area.arm1, &area.arm2, &area.arm3})
    if (auto* c = *arm ? (*arm)->GetComponent<WeldingArmController>() : nullptr) return c;
  return nullptr;
}

std::array<const engine::AssetRef<engine::Material>*, 3> Materials(
    const WeldingArmController& arm) {
  return {&arm.wood, &arm.iron, &arm.diamond};
}

engine::SkinnedMeshRenderer* PartRenderer(const Dummy& dummy, int part) {
  engine::Transform* t = dummy.transform().GetChild(part);
  return t ? t->gameObject().GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
}

uint8_t PartState(const Dummy& dummy, const WeldingArmController& arm, int part) {
  const engine::Transform* slot =
      dummy.transform().GetChild(part)->GetChild(hierarchy::kBodyPartSlot);
  const auto& open = dummy.DummyElements;
  if (!slot ||
      std::any_of(open.begin(), open.end(), [&](const auto& s) { return s.get() == slot; }))
    return kFree;
  const engine::SkinnedMeshRenderer* r = PartRenderer(dummy, part);
  if (!r || r->sharedMaterials().empty()) return kFree;
  const auto materials = Materials(arm);
  for (size_t k = 0; k < materials.size(); ++k)
    if (r->sharedMaterials()[0] == *materials[k]) return uint8_t(1 + k);
  return kFree;
}

void Weld(Dummy& dummy, const WeldingArmController& arm, int part, uint8_t state) {
  if (engine::SkinnedMeshRenderer* r = PartRenderer(dummy, part))
    r->SetAllMaterials(*Materials(arm)[state - 1]);
  const engine::Transform* slot =
      dummy.transform().GetChild(part)->GetChild(hierarchy::kBodyPartSlot);
  auto& open = dummy.DummyElements;
  open.erase(
      std::remove_if(open.begin(), open.end(), [&](const auto& s) { return s.get() == slot; }),
      open.end());
}

}  // namespace

void SaveDummies(const engine::Engine& e, RecordWriter& out) {
  std::vector<std::pair<const DummyArea*, const WeldingArmController*>> areas;
  e.ForEachObjectOfType<DummyArea>([&](const DummyArea& a) {
    const WeldingArmController* arm = FirstArm(a);
    if (arm && arm->dummyscript) areas.emplace_back(&a, arm);
  });
  out.U32(static_cast<uint32_t>(areas.size()));
  for (auto [area, arm] : areas) {
    const Dummy& dummy = *arm->dummyscript;
    WriteAddress(out, area->transform());
    out.I32(dummy.dummyworth);
    out.I32(dummy.dummyelementworth);
    const int parts = dummy.transform().childCount();
    out.U32(static_cast<uint32_t>(parts));
    for (int i = 0; i < parts; ++i) out.U8(PartState(dummy, *arm, i));
  }
}

bool RestoreDummies(engine::Engine& e, RecordReader& in) {
  uint32_t n = 0;
  if (!in.Count(n, 16)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    DummyArea* area = ReadComponent<DummyArea>(in, e);
    int32_t worth = 0, elementWorth = 0;
    uint32_t parts = 0;
    if (!in.I32(worth) || !in.I32(elementWorth) || !in.Count(parts, 1)) return false;
    const WeldingArmController* arm = area ? FirstArm(*area) : nullptr;
    Dummy* dummy = arm ? arm->dummyscript.get() : nullptr;
    // A dummy of another build (another part count) is left as the scene made it.
    const bool fits = dummy && static_cast<int>(parts) == dummy->transform().childCount();
    bool welded = false;
    for (uint32_t p = 0; p < parts; ++p) {
      uint8_t state = 0;
      if (!in.U8(state) || state > 3) return false;
      if (fits && state != kFree) {
        Weld(*dummy, *arm, static_cast<int>(p), state);
        welded = true;
      }
    }
    if (!fits) continue;
    dummy->dummyworth = worth;
    dummy->dummyelementworth = elementWorth;
    if (welded && dummy->DummyElements.empty()) dummy->StartSequence(dummy->DummyComplete());
  }
  return in.AtEnd();
}

}  // namespace game::persistence
