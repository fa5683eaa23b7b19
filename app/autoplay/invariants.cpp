// The checks the bot runs after every frame.
#include "app/autoplay/invariants.h"

#include <cmath>
#include <set>
#include <sstream>
#include <unordered_set>

#include "app/autoplay/navigator.h"
#include "app/autoplay/object_keys.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/tween/tween_service.h"
#include "game/foundation/item_kinds.h"
#include "game/foundation/object_pooler.h"
#include "game/foundation/progress_keys.h"
#include "game/player/money.h"
#include "game/player/player_trigger_controller.h"
#include "game/production/arm_controller.h"
#include "game/production/bant_controll.h"
#include "game/production/basket.h"
#include "game/production/batery.h"
#include "game/production/panel_pc.h"
#include "game/production/welding_arm_controller.h"
#include "game/sales/default_dummy.h"
#include "game/sales/dummy.h"
#include "game/sales/dummy_area.h"
#include "game/sites/unloading.h"
#include "game/sites/wood_area.h"
#include "game/workers/helper.h"

namespace autoplay {
namespace {

// Applies to the change over one call of CheckMoney, which then starts again from the real total,
// so small rounding differences do not build up over a long run.
constexpr double kMoneyTolerance = 0.5;
constexpr double kNote = 10;  // one payment into a zone

bool IsItem(const engine::GameObject& o) {
  return game::items::SlicedRow(o.tag) >= 0;
}

bool Finite(engine::Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

template <class... T>
bool HasAny(const engine::GameObject& o) {
  return ((o.GetComponent<T>() != nullptr) || ...);
}

// The place an item is in: the nearest ancestor that is one of the places items may be. A piece
// pool hangs at its conveyor's outlet: an active piece in it lies on the conveyor. An arm lets go
// of its item (to the scene's root) while it cuts or welds it: that item is still in its hand.
const char* PlaceOf(const engine::GameObject& item,
                    const std::unordered_set<const engine::Transform*>& inHand) {
  // Has to come before the climb: an item the arm has let go of hangs at the scene's root and
  // would have no ancestor to find.
  if (inHand.count(&item.transform())) return "hand";
  for (const engine::Transform* t = item.transform().parent(); t; t = t->parent()) {
    const engine::GameObject& o = t->gameObject();
    // Tested before the other places because a piece pool sits under its conveyor. An inactive
    // piece there is in the "pool", an active one on the "conveyor". In a pool away from a
    // conveyor both are "pool", which CheckItems reports for an active item that is no template.
    if (o.GetComponent<game::ObjectPooler>()) {
      const bool onConveyor = o.GetComponentInParent<game::BantControll>() != nullptr;
      return onConveyor && item.activeSelf() ? "conveyor" : "pool";
    }
    if (o.GetComponent<game::WoodArea>()) return "area";
    if (HasAny<game::PlayerTriggerController, game::Helper>(o)) return "back";
    if (o.GetComponent<game::Unloading>()) return "pile";
    if (HasAny<game::ArmController, game::WeldingArmController>(o)) return "hand";
    if (o.GetComponent<game::BantControll>()) return "conveyor";
    if (o.GetComponent<game::Basket>()) return "basket";
    if (HasAny<game::Dummy, game::DummyArea, game::DefaultDummy>(o)) return "dummy";
    if (o.tag == "1show" || o.tag == "2show" || o.tag == "3show") return "dummy";
  }
  // No ancestor matched up to the root; CheckItems turns this null into a violation.
  return nullptr;
}

// Collects inactive objects as well, since CheckItems has to judge pooled copies and
// CheckObjectCount counts whatever the scene holds.
void Walk(const engine::GameObject& o, std::vector<const engine::GameObject*>& items,
          std::vector<const engine::GameObject*>& all) {
  all.push_back(&o);
  if (IsItem(o)) items.push_back(&o);
  for (const engine::Transform* c : o.transform().children()) Walk(c->gameObject(), items, all);
}

}  // namespace

// These are the baselines for the first CheckMoney. The store's defaults must already be written:
// prices appearing between here and the first check would look like a purchase. RunAutoplay
// therefore builds this after its opening frame.
Invariants::Invariants(engine::Engine& engine) {
  money_ = game::keys::Get(engine.prefs(), game::keys::kTotalMoney);
  zonePaid_ = ZonePaid(engine);
  upgradePrices_ = UpgradePrices(engine);
}

// Adds an entry each time it is called. Reporting a lasting problem once is up to the caller,
// which counts sightings in reported_ under a key for that problem.
void Invariants::Report(const std::string& rule, const engine::Engine& engine, std::string detail) {
  violations_.push_back(
      {rule, engine.time().frameTime, engine.time().frameCount, std::move(detail)});
}

double Invariants::ZonePaid(const engine::Engine& engine) const {
  double sum = 0;
  for (const auto& z : game::keys::kZones) sum += game::keys::Get(engine.prefs(), z.pay);
  return sum;
}

// A purchase pays the price and doubles it: the rise of the prices' sum is what was paid.
double Invariants::UpgradePrices(const engine::Engine& engine) const {
  namespace keys = game::keys;
  // Buying an upgrade priced 100 leaves it at 200, so the sum rises by 100, the amount paid.
  // CheckMoney relies on this, and a price that changed in another way would show up as a money
  // violation.
  const engine::PrefStore& p = engine.prefs();
  double sum = 0;
  for (const keys::SetKeys* set : {&keys::kSet1, &keys::kSet2})
    sum += keys::Get(p, set->batteryPrice) + keys::Get(p, set->pcPrice);
  for (keys::FloatKey k : {keys::kPlayerCapacityPrice, keys::kPlayerSpeedPrice,
                           keys::kHelperCapacityPrice, keys::kHelperPiecePrice})
    sum += keys::Get(p, k);
  return sum;
}

// The value is stored beside the reference so that the next frame can credit it. Pickups without a
// Money component are left out of the books.
void Invariants::RememberPickups(const WorldView& view) {
  pickups_.clear();
  for (const Pickup& p : view.pickups) {
    auto* m = p.object->GetComponent<game::Money>();
    if (!m) continue;
    // A platform's pulses land in its single-money area; a sale's big pickup lies elsewhere.
    const engine::Transform* parent = m->transform().parent();
    const bool pulse = parent && parent->gameObject().name == "SingleMoneyArea";
    pickups_.push_back({engine::Ref<game::Money>(m), m->money, pulse});
  }
}

// Balances the books for the time since the last call: with 100 before, a pickup of 50 collected
// and 10 paid into a zone, the total should now be 140. A difference above the tolerance is a
// violation unless it fits the reset to zero.
void Invariants::CheckMoney(engine::Engine& engine, const WorldView& view) {
  double collected = 0;
  for (const Uncollected& u : pickups_) {
    // Collection disables the pickup's box at once and frees the pickup 0.3 s later.
    game::Money* m = u.money.get();
    auto* box = m ? m->GetComponent<engine::BoxCollider>() : nullptr;
    // A disabled box means the pickup was collected since it was remembered. One whose object or
    // box is gone, or whose box is still enabled, adds nothing.
    if (!box || box->enabled()) continue;
    collected += u.value;
    if (u.pulse) ledger_.pulses += u.value;
  }
  // The loop above needs the previous frame's list, so it is replaced only now.
  RememberPickups(view);
  const double zones = ZonePaid(engine);
  const double prices = UpgradePrices(engine);
  const double paidZones = zones - zonePaid_;
  const double paidUpgrades = prices - upgradePrices_;
  const double now = game::keys::Get(engine.prefs(), game::keys::kTotalMoney);
  const double expected = money_ + collected - paidZones - paidUpgrades;
  ledger_.collected += collected;
  ledger_.paidZones += paidZones;
  ledger_.paidUpgrades += paidUpgrades;
  if (std::abs(now - expected) > kMoneyTolerance) {
    // The last note of a payment may take the total below 0 (it went in while less than a note
    // was left); the display then resets it to 0. Nothing else may land on 0.
    if (now == 0 && expected < 0 && -expected < kNote && paidZones > 0) {
      // With 4 left and a note of 10 going into a zone, expected is -6 while the total reads 0;
      // the 6 the player was spared is booked here so that the ledger still adds up.
      ledger_.resetToZero += -expected;
    } else {
      std::ostringstream s;
      s << "the total went from " << money_ << " to " << now << " but pickups (" << collected
        << "), zones (" << paidZones << ") and upgrades (" << paidUpgrades << ") account for "
        << expected;
      Report("money", engine, s.str());
    }
  }
  // The next frame starts from the actual total and not the expected one, so a single mismatch is
  // reported once and does not repeat.
  money_ = now;
  zonePaid_ = zones;
  upgradePrices_ = prices;
}

void Invariants::CheckItems(engine::Engine& engine,
                            const std::vector<const engine::GameObject*>& items, size_t objects) {
  itemsTracked_ = static_cast<int>(items.size());
  // An arm that holds nothing puts a null in the set. That does no harm, as lookups use the
  // address of an existing item.
  std::unordered_set<const engine::Transform*> inHand;
  for (game::ArmController* arm : engine.FindObjectsOfType<game::ArmController>())
    inHand.insert(arm->currentObj.get());
  for (game::WeldingArmController* arm : engine.FindObjectsOfType<game::WeldingArmController>())
    inHand.insert(arm->currentObj.get());
  // A pool hands out its inactive copies wherever they were left: inactive and on a pool's list
  // is in the pool.
  std::unordered_set<const engine::GameObject*> listed;
  for (game::ObjectPooler* pool : engine.FindObjectsOfType<game::ObjectPooler>())
    for (const auto& row : pool->pooledObjectsList)
      for (const auto& ref : row) listed.insert(ref.get());
  for (const engine::GameObject* item : items) {
    // The pool's list is asked first, so an inactive copy left on a back or in a pile counts as
    // pooled wherever it hangs.
    const char* place = !item->activeSelf() && listed.count(item) ? "pool" : PlaceOf(*item, inHand);
    // Converted to a string because comparing two const char* would compare addresses, not text.
    const bool pooled = place && std::string(place) == "pool";
    const std::string key = "items " + ObjectKeyText(*item);
    std::string problem;
    if (!place)
      problem = "lies outside every place (under " +
                (item->transform().parent() ? item->transform().parent()->gameObject().path()
                                            : "the scene root") +
                ")";
    else if (!item->activeSelf() && !pooled)
      problem = std::string("is inactive in a ") + place + " and on no pool's list";
    else if (item->activeSelf() && pooled && !item->isTemplate())
      problem = "is active in its pool";
    if (problem.empty()) {
      // Forgetting the key once the item is in order means that a later lapse is reported afresh.
      // Position checks follow only for items active in the hierarchy, so those under a
      // switched-off parent are left alone.
      reported_.erase(key);
      if (place && item->activeInHierarchy()) CheckPlace(engine, *item, place);
      continue;
    }
    // The counter rises with each sweep that finds the item wrong, but only the step from 0 to 1
    // reports, so a stray item does not flood the list.
    if (reported_[key]++ == 0) Report("items", engine, item->path() + " " + problem);
  }
  CheckObjectCount(engine, objects);
  // One back per item.
  std::set<const engine::GameObject*> carried;
  auto carry = [&](const std::vector<engine::Ref<engine::GameObject>>& list,
                   const std::string& who) {
    for (const auto& ref : list) {
      const engine::GameObject* o = ref.get();
      if (!o) continue;
      const std::string key = "backs " + ObjectKeyText(*o);
      // The set is shared by the player's list and the helpers' lists, so insertion fails when a
      // second carrier has the same object, and also when one list holds it twice. Empty
      // references were skipped above.
      if (!carried.insert(o).second) {
        if (reported_[key]++ == 0)
          Report("items", engine, o->path() + " is on two backs at once (" + who + ")");
      } else {
        reported_.erase(key);
      }
    }
  };
  if (auto* p = game::PlayerTriggerController::Instance()) carry(p->StackList, "the player");
  for (game::Helper* h : engine.FindObjectsOfType<game::Helper>())
    carry(h->StackList, h->gameObject().path());
}

// The station an item in a pile, basket or resource area belongs to: that ancestor.
// An item on its way (a jump onto a pile, a slide out of an area) is not yet where it belongs.
static bool InFlight(const engine::Engine& engine, const engine::GameObject& item) {
  const auto* tweens = engine.Find<engine::TweenService>();
  return tweens && tweens->CountOf(item.transform()) > 0;
}

// Returns the nearest such ancestor, or null for an item held elsewhere, such as on a back or a
// conveyor; CheckPlace then tests nothing but its height.
static const engine::GameObject* StationOf(const engine::GameObject& item) {
  for (const engine::Transform* t = item.transform().parent(); t; t = t->parent()) {
    const engine::GameObject& o = t->gameObject();
    if (o.GetComponent<game::Unloading>() || o.GetComponent<game::Basket>() ||
        o.GetComponent<game::WoodArea>())
      return &o;
  }
  return nullptr;
}

void Invariants::CheckPlace(const engine::Engine& engine, const engine::GameObject& item,
                            const char* place) {
  const engine::Vec3 at = item.transform().position();
  const std::string key = "places " + ObjectKeyText(item);
  std::string problem;
  // The floor test comes first, so an item that has fallen through gets that reason even if it is
  // also far from its station.
  if (at.y < kFloorY) {
    problem = "lies under the floor (y " + std::to_string(at.y) + ") in a " + place;
  } else if (const engine::GameObject* station = StationOf(item)) {
    // The tween look-up walks every running tween: only for an item out of reach.
    const float off = Flat(at, station->transform().position());
    if (off > kStationReach && !InFlight(engine, item))
      problem = "lies " + std::to_string(off) + " m from " + station->path() + ", its " + place;
  }
  if (problem.empty()) {
    reported_.erase(key);
    return;
  }
  if (reported_[key]++ == 0) Report("places", engine, item.path() + " " + problem);
}

void Invariants::CheckPiles(const engine::Engine& engine, const WorldView& view) {
  for (const Pile& p : view.piles) {
    largestPile_ = std::max(largestPile_, p.items);
    // One key serves all the piles and is not cleared here, so the first pile over the bound is
    // the one reported; largestPile_ goes on recording the maximum.
    if (p.items > kPileBound && reported_["growth pile"]++ == 0)
      Report("growth", engine,
             "a pile holds " + std::to_string(p.items) + " items (bound " +
                 std::to_string(kPileBound) + ")");
  }
}

void Invariants::CheckObjectCount(const engine::Engine& engine, size_t objects) {
  mostObjects_ = std::max(mostObjects_, static_cast<int>(objects));
  // The count includes inactive objects, so pools that keep growing are noticed too. As with
  // piles, crossing the bound is reported once.
  if (objects > static_cast<size_t>(kObjectBound) && reported_["growth objects"]++ == 0)
    Report("growth", engine,
           "the scene holds " + std::to_string(objects) + " objects (bound " +
               std::to_string(kObjectBound) + ")");
}

void Invariants::CheckNumbers(engine::Engine& engine, const WorldView& view,
                              const std::vector<const engine::GameObject*>* all) {
  // The key contains the name of the value, so two broken batteries are reported separately, and
  // each of them once.
  auto bad = [&](const std::string& what) {
    if (reported_["nan " + what]++ == 0)
      Report("numbers", engine, what + " is not a finite number");
  };
  // CheckMoney cannot notice this case: with a NaN total the difference is NaN too, and comparing
  // that with the tolerance is false.
  if (!std::isfinite(game::keys::Get(engine.prefs(), game::keys::kTotalMoney)))
    bad("the money total");
  for (game::Batery* b : engine.FindObjectsOfType<game::Batery>())
    if (!std::isfinite(b->bateryCharge) || !std::isfinite(b->maxCharge))
      bad("the charge of " + b->gameObject().path());
  for (game::PanelPc* pc : engine.FindObjectsOfType<game::PanelPc>())
    if (!std::isfinite(pc->panelCharge) || !std::isfinite(pc->maxCharge))
      bad("the charge of " + pc->gameObject().path());
  if (!Finite(view.player)) bad("the player's position");
  // Between sweeps the list is null and the check ends with the few values above; walking the
  // whole scene every frame would be costly.
  if (!all) return;
  for (const engine::GameObject* o : *all)
    if (o->activeInHierarchy() && !Finite(o->transform().position()))
      bad("the position of " + o->path());
}

// A basket marked inTheProcess should have a welding arm at work on it. One without is given
// kLockSeconds before it counts as stuck, since a lock and the arm's state need not change in the
// same frame.
void Invariants::CheckBaskets(engine::Engine& engine) {
  const double now = engine.time().frameTime;
  const auto arms = engine.FindObjectsOfType<game::WeldingArmController>();
  std::set<uint64_t> locked;
  for (game::Basket* b : engine.FindObjectsOfType<game::Basket>()) {
    if (!b->inTheProcess) continue;
    bool served = false;
    for (game::WeldingArmController* arm : arms) {
      // An arm that is idle or has no state may still refer to its last basket, and must not count
      // as serving it.
      if (arm->armState == game::ArmState::Idle || arm->armState == game::ArmState::None) continue;
      // The field is looked up by name through the engine's type information, so this string has
      // to match the field's registered name. If it is not found, the arm serves no basket and
      // locked ones start to be reported.
      const engine::FieldInfo* f = arm->type().FindField("currentbasket");
      auto* chosen = f ? static_cast<engine::Ref<engine::Transform>*>(f->address(arm)) : nullptr;
      if (chosen && chosen->get() == &b->transform()) served = true;
    }
    const uint64_t key = ObjectKey(b->gameObject());
    if (served) {
      lockedSince_.erase(key);
      continue;
    }
    locked.insert(key);
    // emplace leaves an existing entry untouched, so the stored time stays that of the first
    // unserved frame: a basket first seen so at 100 s is reported once the clock passes 100 +
    // kLockSeconds.
    auto [it, fresh] = lockedSince_.emplace(key, now);
    const std::string id = "basket " + std::to_string(key);
    if (!fresh && now - it->second > kLockSeconds && reported_[id]++ == 0)
      Report("baskets", engine,
             b->gameObject().path() + " has been locked since " + std::to_string(it->second) +
                 " s with no welding arm busy with it");
  }
  // A timer not confirmed this frame belongs to a basket that was unlocked or has gone. Dropping
  // it along with its report mark lets a later lock be timed and reported anew. erase() returns
  // the next iterator, so that branch must not advance again.
  for (auto it = lockedSince_.begin(); it != lockedSince_.end();) {
    if (locked.count(it->first)) {
      ++it;
    } else {
      reported_.erase("basket " + std::to_string(it->first));
      it = lockedSince_.erase(it);
    }
  }
}

void Invariants::CheckStuck(engine::Engine& engine, const WorldView& view, bool pushing) {
  const double now = view.time;
  // Progress is the distance from where the push began, not the path walked, so circling within
  // 0.5 m still counts as stuck. Letting go or getting further moves the starting point here and
  // allows a new report.
  if (!pushing || Flat(view.player, pushFrom_) > 0.5f) {
    pushFrom_ = view.player;
    pushSince_ = pushing ? now : -1;
    reported_.erase("stuck");
    return;
  }
  // While the finger is up the time is -1 and the starting point follows the player, so a new push
  // starts its clock here.
  if (pushSince_ < 0) pushSince_ = now;
  if (now - pushSince_ > kStuckSeconds && reported_["stuck"]++ == 0) {
    std::ostringstream s;
    s << "the player has pushed for " << kStuckSeconds << " s at (" << view.player.x << ", "
      << view.player.z << ") without getting 0.5 m further";
    Report("stuck", engine, s.str());
  }
}

// Meant to be called after every frame with the view read from it: the money check compares with
// the previous call, and a pickup collected and freed between two calls would be missing from the
// books.
void Invariants::Check(engine::Engine& engine, const WorldView& view, bool pushing) {
  CheckMoney(engine, view);
  // The sweep over the scene runs on frames divisible by kItemCheckEvery, so a misplaced item or a
  // bad object position can go unseen until the next one. Money, piles, baskets and the player are
  // checked on each call.
  if (engine.time().frameCount % kItemCheckEvery == 0) {
    // One walk over the scene serves the position and the item sweeps.
    std::vector<const engine::GameObject*> items, all;
    for (const engine::GameObject* root : engine.roots()) Walk(*root, items, all);
    CheckNumbers(engine, view, &all);
    CheckItems(engine, items, all.size());
  } else {
    CheckNumbers(engine, view, nullptr);
  }
  CheckPiles(engine, view);
  CheckBaskets(engine);
  CheckStuck(engine, view, pushing);
}

}  // namespace autoplay
