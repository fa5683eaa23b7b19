// What lies at a station of the level stays there, however much piles up: items unloaded by the
// player and by a helper jump no higher than a few item heights and a pile of 500 stays on its
// floor, in the order it was put down; 200 pieces cut into one basket stay within its machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/foundation/object_pooler.h"
#include "game/player/player_trigger_controller.h"
#include "game/production/arm_controller.h"
#include "game/workers/helper.h"
#include "tests/game/factory/factory_scene.h"

namespace game::test {
namespace {

class FactoryStationTest : public FactoryScene {};

const std::string kUnit = "/Set1/Unit1";

// A box in the unit's own space.
struct Region {
  engine::Vec3 min, max;
  bool Holds(engine::Vec3 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
           p.z <= max.z;
  }
};

// Feeds `count` carry-pool items onto `carrier`'s column and unloads them all, a few per frame,
// onto the pile. Returns the highest point, above the pile, of any item on its way.
template <class Carrier>
float UnloadOnto(FactoryRun& run, Carrier& carrier, engine::Transform& pile, int count) {
  auto& pool = run.ComponentOf<ObjectPooler>("/CarryPool");
  carrier.TriggerParent = &pile;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* item = pool.GetPooledObject(0);
    item->SetActive(true);  // in use: the pool hands out another one next
    carrier.StackList.emplace_back(item);
  }
  carrier.StackCount = count;
  float peak = 0;
  while (!carrier.StackList.empty()) {
    for (int i = 0; i < 5 && !carrier.StackList.empty(); ++i) carrier.WoodUnloadingStart();
    run.Step();
    for (engine::Transform* item : pile.children())
      peak = std::max(peak, item->position().y - pile.position().y);
  }
  for (int i = 0; i < 30; ++i) {
    run.Step();
    for (engine::Transform* item : pile.children())
      peak = std::max(peak, item->position().y - pile.position().y);
  }
  return peak;
}

TEST_F(FactoryStationTest, APileOfFiveHundredItemsStaysOnItsFloor) {
  FactoryRun run;
  run.Frames(2);
  engine::Transform& unit = run.Object(kUnit).transform();
  engine::Transform& pile = run.Object(kUnit + "/Pile").transform();
  ASSERT_EQ(pile.childCount(), 1) << "only the helpers' stock point";
  auto& player = *PlayerTriggerController::Instance();
  auto& helper = run.ComponentOf<Helper>("/Helpers/Helper0");

  // An item stands 0.5 high on the pile; a jump starts from the carrier's back and rises 3 m
  // (a helper's 3.75 m) above its line.
  EXPECT_LT(UnloadOnto(run, player, pile, 250), 4.0f) << "the player's jumps";
  EXPECT_LT(UnloadOnto(run, helper, pile, 250), 4.5f) << "a helper's stronger jumps";
  ASSERT_EQ(pile.childCount(), 1 + 500);

  const Region floor{{-1.5f, -0.5f, -1}, {1.5f, 3, 6.01f}};  // the unit's pile floor, 3 m up
  for (int i = 1; i < pile.childCount(); ++i) {
    const engine::Vec3 at = unit.InverseTransformPoint(pile.GetChild(i)->position());
    ASSERT_TRUE(floor.Holds(at)) << "item " << i << " lies at " << at.x << ", " << at.y << ", "
                                 << at.z;
  }
  // The top is still the last one put down: the arm reaches for the block's top layer.
  const float top = pile.GetChild(pile.childCount() - 1)->position().y;
  for (int i = 1; i < pile.childCount(); ++i)
    EXPECT_LE(pile.GetChild(i)->position().y, top + 1e-4f);
  EXPECT_EQ(engine::Log::ErrorCount(), 0) << LoggedErrors();
}

// Each frame for 100 frames the unit's arm starts a cut of its own; every cut sends two pieces.
TEST_F(FactoryStationTest, TwoHundredPiecesInOneBasketStayWithinItsMachine) {
  FactoryRun run;
  run.Frames(2);
  engine::Transform& unit = run.Object(kUnit).transform();
  auto& arm = run.ComponentOf<ArmController>(kUnit + "/CuttingArm");
  auto& pool = run.ComponentOf<ObjectPooler>("/CarryPool");
  engine::Transform& basket = arm.basket->transform();
  for (int i = 0; i < 100; ++i) {
    engine::GameObject* wood = pool.GetPooledObject(0);
    wood->SetActive(true);
    arm.currentObj = &wood->transform();
    arm.armState = ArmState::Cutting;
    run.Step();
  }
  float peak = 0;
  while (run.Now() < 40) {
    run.Step();
    for (engine::Transform* piece : basket.children())
      peak = std::max(peak, unit.InverseTransformPoint(piece->position()).y);
  }
  ASSERT_EQ(basket.childCount(), 200);
  const Region machine{{-0.5f, 0, -4.6f}, {2.1f, 2.5f, -1.4f}};  // the unit's machine block
  EXPECT_LT(peak, 3.0f) << "a piece jumps 1 above the conveyor's outlet, no more";
  for (int i = 0; i < basket.childCount(); ++i) {
    const engine::Vec3 at = unit.InverseTransformPoint(basket.GetChild(i)->position());
    ASSERT_TRUE(machine.Holds(at))
        << "piece " << i << " lies at " << at.x << ", " << at.y << ", " << at.z;
  }
}

}  // namespace
}  // namespace game::test
