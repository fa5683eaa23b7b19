// Collecting the timeline.
#include "app/autoplay/timeline.h"

#include <algorithm>

#include "app/autoplay/object_keys.h"
#include "app/autoplay/stored_levels.h"
#include "engine/core/engine.h"
#include "game/foundation/item_kinds.h"
#include "game/foundation/progress_keys.h"
#include "game/player/player_trigger_controller.h"
#include "game/workers/helper.h"

namespace autoplay {

// What is already bought adds no milestone and leaves upgradesBought_ at 0. It sets the baseline
// against which Observe finds later purchases.
Timeline::Timeline(const engine::Engine& engine) {
  for (const auto& z : game::keys::kZones) {
    if (game::keys::Get(engine.prefs(), z.pay) >= game::keys::Get(engine.prefs(), z.price))
      ++zonesBought_;
    else
      zonesLeft_.insert(std::string(z.tag));
  }
  for (const auto& [id, level] : StoredLevels(engine.prefs())) levels_[id] = level;
}

bool Timeline::has(const std::string& kind) const {
  return std::any_of(milestones_.begin(), milestones_.end(),
                     [&](const Milestone& m) { return m.kind == kind; });
}

void Timeline::Add(double time, std::string kind, std::string what, double money) {
  milestones_.push_back({time, std::move(kind), std::move(what), money});
}

// May be called repeatedly: the first call records the milestone and later ones change nothing.
void Timeline::MarkEverything(double time, double money) {
  if (!has("everything")) Add(time, "everything", "every zone and upgrade bought", money);
}

// Items that land on a back for the first time (a new entry in a carrier's list) came out of a
// resource area.
void Timeline::CountCarried(engine::Engine& engine) {
  auto count = [&](const engine::Object& carrier,
                   const std::vector<engine::Ref<engine::GameObject>>& list) {
    std::set<uint64_t> now;
    // A carrier met for the first time gets an empty set here, so all the items it already holds
    // count as new.
    std::set<uint64_t>& before = backs_[ObjectKey(carrier)];
    for (const auto& ref : list) {
      const engine::GameObject* o = ref.get();
      if (!o) continue;
      now.insert(ObjectKey(*o));
      if (before.count(ObjectKey(*o))) continue;
      // A negative row marks a tag that is none of the counted kinds. It must not become an index
      // into produced_.
      const int row = game::items::SlicedRow(o->tag);
      if (row >= 0) ++produced_[static_cast<size_t>(row)];
    }
    // Replaced rather than merged, so the set stays as small as the load and forgets items that
    // have left.
    before = std::move(now);
  };
  if (auto* p = game::PlayerTriggerController::Instance()) count(*p, p->StackList);
  for (game::Helper* h : engine.FindObjectsOfType<game::Helper>()) count(*h, h->StackList);
}

void Timeline::Observe(engine::Engine& engine, const MoneyLedger& ledger) {
  const double t = engine.time().frameTime;
  const engine::PrefStore& prefs = engine.prefs();
  const double money = game::keys::Get(prefs, game::keys::kTotalMoney);
  if (!has("tutorial") && game::keys::Get(prefs, game::keys::kTutorial) > 0)
    Add(t, "tutorial", "tutorial done (first dummy made)", money);
  if (!has("first-money") && ledger.collected > 0)
    Add(t, "first-money", "first money picked up", money);

  // The iterator advances in one branch or the other: erase already returns the next element. The
  // milestones copy the tag before erase destroys it.
  for (auto it = zonesLeft_.begin(); it != zonesLeft_.end();) {
    const game::keys::ZoneKeys* z = game::keys::FindZone(*it);
    if (z && game::keys::Get(prefs, z->pay) >= game::keys::Get(prefs, z->price)) {
      ++zonesBought_;
      Add(t, "zone", *it, money);
      if (*it == "cnvsset2") Add(t, "set2", "set 2 opened", money);
      it = zonesLeft_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [id, now] : StoredLevels(prefs)) {
    int& was = levels_[id];
    // A jump of several levels between two calls gives one milestone per level: from 1 to 3 adds
    // "to 2" and "to 3", with the same time and money. A level that fell adds none and just lowers
    // the baseline.
    for (int level = was + 1; level <= now; ++level) {
      ++upgradesBought_;
      if (id == "Helpers")
        Add(t, "helper", "helper " + std::to_string(level) + " hired", money);
      else
        Add(t, "upgrade", id + " to " + std::to_string(level), money);
    }
    was = now;
  }

  // Comes before the sample, so that the sample includes what this frame brought.
  CountCarried(engine);
  collectedAt_.emplace_back(t, ledger.collected);
  // The small slack keeps rounding in the time from pushing a sample to the next frame. Adding to
  // nextSample_ instead of to `t` holds the samples to multiples of 5 s without drift.
  if (t + 1e-9 >= nextSample_) {
    nextSample_ += kSampleSeconds;
    // Income of the last minute: what was collected since then.
    double minuteAgo = 0;
    // Finds the newest entry at least 60 s old. If 200 had been collected at 30 s and 500 at 90 s,
    // the income is 300. In the first minute there is no such entry, so minuteAgo stays 0 and all
    // that was collected counts.
    for (auto it = collectedAt_.rbegin(); it != collectedAt_.rend(); ++it) {
      if (it->first <= t - 60) {
        minuteAgo = it->second;
        break;
      }
    }
    samples_.push_back(
        {t, money, ledger.collected - minuteAgo, produced_, ledger.collected, saving_});
    // Keep a little over a minute of history.
    while (collectedAt_.size() > 2 && collectedAt_[1].first < t - 61) collectedAt_.pop_front();
  }
}

}  // namespace autoplay
