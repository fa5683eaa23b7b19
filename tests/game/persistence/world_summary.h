// What the saved-world tests share: a store the test owns, and the state of the factory as a
// player would describe it, read from the scene rather than from the saved records.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/media/skinned_mesh_renderer.h"
#include "engine/physics/box_collider.h"
#include "engine/prefs/pref_store.h"
#include "game/foundation/object_pooler.h"
#include "game/player/money.h"
#include "game/player/player_trigger_controller.h"
#include "game/production/batery.h"
#include "game/production/panel_pc.h"
#include "game/production/welding_arm_controller.h"
#include "game/sales/dummy.h"
#include "game/workers/helper.h"
#include "tests/game/factory/factory_scene.h"

namespace game::test {

// Keys and records on a shelf the test owns: a new engine on it is the game started again.
class Shelf final : public engine::PrefBackend {
 public:
  Shelf(engine::PrefMap& keys, engine::PrefRecords& records) : keys_(keys), records_(records) {}
  engine::PrefMap Load() override { return keys_; }
  engine::PrefRecords LoadRecords() override { return records_; }
  bool Commit(const engine::PrefMap& changes) override { return CommitFrame(changes, {}); }
  bool CommitFrame(const engine::PrefMap& changes, const engine::PrefRecords& records) override {
    for (const auto& [k, v] : changes) keys_[k] = v;
    for (const auto& [name, bytes] : records) records_[name] = bytes;
    return true;
  }
  std::string Describe() const override { return "test shelf"; }

 private:
  engine::PrefMap& keys_;
  engine::PrefRecords& records_;
};

// What a player would call the state of the factory, read from the scene, not from the saved
// records: things counted where they are, kinds in order where order is part of the state.
struct WorldSummary {
  int pickups = 0;
  int64_t moneyOnFloor = 0;
  float totalMoney = 0;
  // Active copies per pool row: items anywhere (piles, backs, hands, blades) and pieces anywhere
  // (baskets, belts, hands). What an arm holds is put back on a pile or into a basket, so only
  // these totals, not the places, are the same before and after.
  std::map<std::string, int> pooled;
  std::string playerStack;
  std::vector<std::string> helperStacks;
  std::vector<float> charges;
  std::vector<std::string> dummies;  // worth, element worth and welded parts of each
  int weldedParts = 0;
  int openSlots = 0;

  std::string Text() const {
    std::ostringstream o;
    o << "pickups " << pickups << " worth " << moneyOnFloor << ", total " << totalMoney << "\n";
    for (const auto& [row, n] : pooled) o << row << ": " << n << "\n";
    o << "player [" << playerStack << "]\n";
    for (const auto& h : helperStacks) o << "helper [" << h << "]\n";
    for (float c : charges) o << "charge " << c << "\n";
    for (const auto& d : dummies) o << "dummy " << d << "\n";
    return o.str();
  }
};

inline std::string Kinds(const std::vector<engine::Ref<engine::GameObject>>& stack) {
  std::string s;
  for (const auto& item : stack)
    if (item && item->activeSelf()) s += item->tag.substr(0, 1);
  return s;
}

inline WorldSummary Summarise(FactoryRun& run) {
  engine::Engine& e = run.engine();
  WorldSummary w;
  e.ForEachObjectOfType<Money>([&](Money& m) {
    auto* box = m.GetComponent<engine::BoxCollider>();
    if (!box || !box->enabled()) return;
    ++w.pickups;
    w.moneyOnFloor += m.money;
  });
  w.totalMoney = e.prefs().GetFloat("TotalMoney");
  int pool = 0;
  e.ForEachObjectOfType<ObjectPooler>([&](ObjectPooler& p) {
    for (size_t row = 0; row < p.pooledObjectsList.size(); ++row) {
      if (pool == 0 && row == 3) continue;  // money notes: paid when they leave, not world
      int n = 0;
      for (const auto& copy : p.pooledObjectsList[row]) n += copy && copy->activeSelf();
      w.pooled["pool " + std::to_string(pool) + " row " + std::to_string(row)] = n;
    }
    ++pool;
  });
  w.playerStack = Kinds(PlayerTriggerController::Instance()->StackList);
  e.ForEachObjectOfType<Helper>([&](Helper& h) { w.helperStacks.push_back(Kinds(h.StackList)); });
  e.ForEachObjectOfType<Batery>([&](Batery& b) { w.charges.push_back(b.bateryCharge); });
  e.ForEachObjectOfType<PanelPc>([&](PanelPc& p) { w.charges.push_back(p.panelCharge); });
  std::vector<const Dummy*> welded;
  e.ForEachObjectOfType<WeldingArmController>([&](WeldingArmController& arm) {
    const Dummy* d = arm.dummyscript.get();
    if (!d || std::find(welded.begin(), welded.end(), d) != welded.end()) return;
    welded.push_back(d);
    std::ostringstream o;
    o << d->dummyworth << "/" << d->dummyelementworth << " parts ";
    for (int i = 0; i < d->transform().childCount(); ++i) {
      auto* r =
          d->transform().GetChild(i)->gameObject().GetComponent<engine::SkinnedMeshRenderer>();
      const bool wood = r && !r->sharedMaterials().empty() && r->sharedMaterials()[0] == arm.wood;
      o << (wood ? "W" : "-");
      w.weldedParts += wood;
    }
    w.openSlots += static_cast<int>(d->DummyElements.size());
    w.dummies.push_back(o.str());
  });
  return w;
}

inline void ExpectSameWorld(const WorldSummary& before, const WorldSummary& after) {
  EXPECT_EQ(after.Text(), before.Text());
}

}  // namespace game::test
