// Money on the floor: every pickup not yet collected, with its value and place, in scene order.
// A collected pickup (its box is off while it shrinks away) is already in "TotalMoney", and a
// note flying into a purchase zone is already credited to the zone: neither is saved, so no
// money is counted twice. Single pickups come back on top of their platform's pile by the
// earning rules; big ones where they lay; one that cannot be shown (a scene without the
// templates) is credited to "TotalMoney".
#include <vector>

#include "engine/physics/box_collider.h"
#include "game/foundation/progress_keys.h"
#include "game/persistence/scene_address.h"
#include "game/persistence/world_parts.h"
#include "game/player/money.h"
#include "game/sales/dummy_area.h"
#include "game/sales/dummy_hierarchy.h"
#include "game/sales/earning.h"

namespace game::persistence {
namespace {

enum class Pickup : uint8_t { Big = 0, Single = 1 };

bool Uncollected(const Money& m) {
  const auto* box = m.GetComponent<engine::BoxCollider>();
  return box && box->enabled();
}

// Single pickups lie in a platform root's single money area; anything else is a big one.
Pickup KindOf(const Money& m) {
  const engine::Transform* area = m.transform().parent();
  const engine::Transform* root = area ? area->parent() : nullptr;
  return root && root->GetChild(hierarchy::kRootSingleMoneyArea) == area ? Pickup::Single
                                                                         : Pickup::Big;
}

// The templates the dummies copy their pickups from, held by the dummy holder template.
engine::GameObject* Template(const engine::Engine& e, Pickup kind) {
  engine::GameObject* found = nullptr;
  e.ForEachObjectOfType<DummyArea>([&](DummyArea& a) {
    if (found || !a.Dummy) return;
    const int child =
        kind == Pickup::Single ? hierarchy::kHolderSingleMoney : hierarchy::kHolderBigMoney;
    if (engine::Transform* t = a.Dummy->transform().GetChild(child)) found = &t->gameObject();
  });
  return found;
}

void PlaceBig(engine::Engine& e, engine::GameObject& tmpl, engine::Transform* parent,
              engine::Vec3 local, int value) {
  engine::GameObject& pickup = e.Instantiate(tmpl, parent);
  if (Money* m = pickup.GetComponent<Money>()) m->money = value;
  pickup.transform().SetLocalPosition(local);
  pickup.SetActive(true);
}

}  // namespace

void SaveMoney(const engine::Engine& e, RecordWriter& out) {
  std::vector<const Money*> lying;
  e.ForEachObjectOfType<Money>([&](const Money& m) {
    if (Uncollected(m)) lying.push_back(&m);
  });
  out.U32(static_cast<uint32_t>(lying.size()));
  for (const Money* m : lying) {
    const engine::Transform* parent = m->transform().parent();
    out.U8(uint8_t(KindOf(*m)));
    out.I32(m->money);
    out.U8(parent ? 1 : 0);
    if (parent) WriteAddress(out, *parent);
    out.Vec(m->transform().localPosition());
  }
}

bool CountMoney(RecordReader& in, int64_t& money, int& pickups) {
  uint32_t n = 0;
  if (!in.Count(n, 18)) return false;
  money = 0;
  pickups = 0;
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t kind = 0, hasParent = 0;
    int32_t value = 0;
    std::vector<int> address;
    engine::Vec3 local;
    if (!in.U8(kind) || !in.I32(value) || !in.U8(hasParent)) return false;
    if ((hasParent && !ReadAddress(in, address)) || !in.Vec(local)) return false;
    money += value;
    ++pickups;
  }
  return in.AtEnd();
}

bool RestoreMoney(engine::Engine& e, RecordReader& in) {
  uint32_t n = 0;
  if (!in.Count(n, 18)) return false;
  engine::GameObject* big = Template(e, Pickup::Big);
  engine::GameObject* single = Template(e, Pickup::Single);
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t kind = 0, hasParent = 0;
    int32_t value = 0;
    if (!in.U8(kind) || kind > 1 || !in.I32(value) || !in.U8(hasParent)) return false;
    std::vector<int> address;
    if (hasParent && !ReadAddress(in, address)) return false;
    engine::Vec3 local;
    if (!in.Vec(local)) return false;
    engine::Transform* parent = hasParent ? Resolve(e, address) : nullptr;
    if (kind == uint8_t(Pickup::Single) && single && parent) {
      earning::DropSinglePickup(*single, *parent, value, nullptr);
    } else if (big) {
      PlaceBig(e, *big, parent, local, value);
    } else {
      // Nothing to show it with: the money goes to the player rather than away.
      keys::Set(e.prefs(), keys::kTotalMoney,
                keys::Get(e.prefs(), keys::kTotalMoney) + static_cast<float>(value));
    }
  }
  return in.AtEnd();
}

}  // namespace game::persistence
