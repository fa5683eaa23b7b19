// Stock: the kinds on every pile (carry items) and in every basket (sliced pieces), in order.
// Arms and belts resume from rest, so what they hold goes back where the rules take it from: an
// item in a cutting arm's hand or under its blade (not yet cut) onto the top of that arm's pile,
// a piece in a welding arm's hand (not yet welded) or sliding along a belt into the nearest
// basket. The charge an arm paid for its cycle stays paid.
#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/foundation/block_layout.h"
#include "game/foundation/item_kinds.h"
#include "game/persistence/scene_address.h"
#include "game/persistence/world_parts.h"
#include "game/player/player_trigger_controller.h"
#include "game/production/arm_controller.h"
#include "game/production/basket.h"
#include "game/production/welding_arm_controller.h"
#include "game/sites/unloading.h"

namespace game::persistence {
namespace {

// How the rules lay things out: a pile item n units along the pile's local Z, flat; the n-th
// piece 0.1 up in its basket.
constexpr engine::Vec3 kPileStep{0, 0, 1};
constexpr engine::Vec3 kPileEuler{90, 0, 0};
constexpr engine::Vec3 kBasketStep{0, 0.1f, 0};

bool HeldOrDropped(const engine::Transform& thing, const engine::Ref<engine::Transform>& hand) {
  return thing.gameObject().activeSelf() && (thing.parent() == hand.get() || !thing.parent());
}

void KindsOf(const engine::Transform& heap, std::vector<uint8_t>& kinds) {
  for (int i = 0; i < heap.childCount(); ++i) {
    const engine::Transform& child = *heap.GetChild(i);
    const int row = items::SlicedRow(child.gameObject().tag);
    if (row >= 0 && child.gameObject().activeSelf()) kinds.push_back(uint8_t(row));
  }
}

struct Heap {
  const engine::Transform* at;
  std::vector<uint8_t> kinds;
};

Heap* Nearest(std::vector<Heap>& heaps, engine::Vec3 from) {
  Heap* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (Heap& h : heaps) {
    const float d = glm::distance(h.at->position(), from);
    if (d < bestDistance) {
      best = &h;
      bestDistance = d;
    }
  }
  return best;
}

void WriteHeaps(RecordWriter& out, const std::vector<Heap>& heaps) {
  out.U32(static_cast<uint32_t>(heaps.size()));
  for (const Heap& h : heaps) {
    WriteAddress(out, *h.at);
    out.U32(static_cast<uint32_t>(h.kinds.size()));
    for (uint8_t k : h.kinds) out.U8(k);
  }
}

std::vector<Heap> Piles(const engine::Engine& e) {
  std::vector<Heap> piles;
  e.ForEachObjectOfType<Unloading>([&](const Unloading& u) {
    Heap h{&u.transform(), {}};
    KindsOf(u.transform(), h.kinds);
    piles.push_back(std::move(h));
  });
  e.ForEachObjectOfType<ArmController>([&](const ArmController& arm) {
    if (!arm.currentObj || !arm.armUnloading || !HeldOrDropped(*arm.currentObj, arm.RigTarget))
      return;
    const int row = items::SlicedRow(arm.currentObj->gameObject().tag);
    for (Heap& h : piles)
      if (h.at == &arm.armUnloading->transform() && row >= 0) h.kinds.push_back(uint8_t(row));
  });
  return piles;
}

std::vector<Heap> Baskets(const engine::Engine& e) {
  std::vector<Heap> baskets;
  e.ForEachObjectOfType<Basket>([&](const Basket& b) {
    Heap h{&b.transform(), {}};
    KindsOf(b.transform(), h.kinds);
    baskets.push_back(std::move(h));
  });
  if (baskets.empty()) return baskets;
  auto addNearest = [&](const engine::Transform& piece) {
    const int row = items::SlicedRow(piece.gameObject().tag);
    if (row >= 0) Nearest(baskets, piece.position())->kinds.push_back(uint8_t(row));
  };
  e.ForEachObjectOfType<WeldingArmController>([&](const WeldingArmController& arm) {
    if (arm.currentObj && HeldOrDropped(*arm.currentObj, arm.RigTarget))
      addNearest(*arm.currentObj);
  });
  // Pieces on a belt hang under their pool's object while they slide.
  std::vector<const ObjectPooler*> pools;
  e.ForEachObjectOfType<ArmController>([&](const ArmController& arm) {
    const ObjectPooler* pool = arm.SlicedObjPool.get();
    if (pool && std::find(pools.begin(), pools.end(), pool) == pools.end()) pools.push_back(pool);
  });
  for (const ObjectPooler* pool : pools)
    for (int i = 0; i < pool->transform().childCount(); ++i) {
      const engine::Transform& piece = *pool->transform().GetChild(i);
      if (piece.gameObject().activeSelf()) addNearest(piece);
    }
  return baskets;
}

// The pool of the cutting arm that fills `basket` (any arm's for a basket none fills).
ObjectPooler* SlicedPoolFor(const engine::Engine& e, const engine::Transform& basket) {
  ObjectPooler* own = nullptr;
  ObjectPooler* any = nullptr;
  e.ForEachObjectOfType<ArmController>([&](ArmController& arm) {
    if (!any) any = arm.SlicedObjPool.get();
    if (!own && arm.basket.get() == &basket.gameObject()) own = arm.SlicedObjPool.get();
  });
  return own ? own : any;
}

ObjectPooler* CarryPoolFor(const engine::Engine&, const engine::Transform&) {
  PlayerTriggerController* player = PlayerTriggerController::Instance();
  return player ? player->WoodObjPooler.get() : nullptr;
}

// One pooled thing of `row` laid on `heap` where the rules would lay the next one.
void Lay(ObjectPooler* pool, int row, engine::Transform& heap, engine::Vec3 step,
         engine::Vec3 euler) {
  engine::GameObject* thing = pool ? pool->GetPooledObject(row) : nullptr;
  if (!thing) return;
  engine::Transform& t = thing->transform();
  t.SetParent(&heap, true);
  t.SetLocalPosition(PlaceOnHeap(&heap, heap.childCount(), step));
  t.SetLocalEulerAngles(euler);
  thing->SetActive(true);
}

template <class Owner, class PoolFor>
bool RestoreHeaps(engine::Engine& e, RecordReader& in, PoolFor poolFor, engine::Vec3 step,
                  engine::Vec3 euler) {
  uint32_t n = 0;
  if (!in.Count(n, 8)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    Owner* owner = ReadComponent<Owner>(in, e);
    uint32_t count = 0;
    if (!in.Count(count, 1)) return false;
    for (uint32_t k = 0; k < count; ++k) {
      uint8_t row = 0;
      if (!in.U8(row) || row > 2) return false;
      if (owner) Lay(poolFor(e, owner->transform()), row, owner->transform(), step, euler);
    }
  }
  return true;
}

}  // namespace

void SaveStock(const engine::Engine& e, RecordWriter& out) {
  WriteHeaps(out, Piles(e));
  WriteHeaps(out, Baskets(e));
}

bool RestoreStock(engine::Engine& e, RecordReader& in) {
  return RestoreHeaps<Unloading>(e, in, CarryPoolFor, kPileStep, kPileEuler) &&
         RestoreHeaps<Basket>(e, in, SlicedPoolFor, kBasketStep, {0, 0, 0}) && in.AtEnd();
}

}  // namespace game::persistence
