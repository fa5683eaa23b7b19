// A normal five-slot dummy built on the level by each set's first welding arm from pieces of
// every kind: what each element adds, the material of each body part, the arm's cycle, and the
// finished dummy standing on its platform's stage after its walk.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/media/skinned_mesh_renderer.h"
#include "engine/prefs/pref_store.h"
#include "game/foundation/object_pooler.h"
#include "game/production/panel_pc.h"
#include "game/production/welding_arm_controller.h"
#include "game/sales/dummy.h"
#include "tests/game/factory/factory_scene.h"

namespace game::test {
namespace {

struct SetCase {
  const char* name;
  const char* set;    // the production set's path
  const char* stage;  // the child of platform 1's root that the finished dummy stands on
  bool bought;        // set 2 is bought first
  friend void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }
};

class FactoryDummyTest : public FactoryScene, public testing::WithParamInterface<SetCase> {};

struct Element {
  const char* kind;
  int pooledRow;  // the sliced-piece pool's row
};
// In welding order: the top piece of the basket goes into the first slot.
const Element kElements[] = {{"Wood", 0}, {"Iron", 1}, {"Diamond", 2}, {"Iron", 1}, {"Wood", 0}};
constexpr int kWorth = 20 + 50 + 100 + 50 + 20;
constexpr int kElementWorth = 1 + 2 + 3 + 2 + 1;
// Reach 3.25 s, to the slot and weld 3.35 s, press 2 s, return 3 s, and a frame per state step.
constexpr double kCycleSeconds = 11.6;

const engine::Transform* StageUnder(const engine::Transform& root, engine::Vec3 feet) {
  for (int i = 0; i < root.childCount(); ++i) {
    const engine::Transform& stage = *root.GetChild(i);
    if (stage.gameObject().name.find("Stage") == std::string::npos) continue;
    const engine::Vec3 centre = stage.position(), size = stage.localScale();
    const float radius = size.x / 2, top = centre.y + size.y / 2;
    if (std::hypot(feet.x - centre.x, feet.z - centre.z) <= radius &&
        std::abs(feet.y - top) < 0.05f)
      return &stage;
  }
  return nullptr;
}

TEST_P(FactoryDummyTest, AFiveSlotDummyIsWorthItsElementsAndStandsOnItsStage) {
  const SetCase& c = GetParam();
  const std::string set = c.set;
  FactoryRun run(1, [&](engine::PrefStore& s) {
    s.SetInt("Tutorial", 1);
    if (c.bought) s.SetFloat("cnvsset2pay", 5000);
  });
  run.Frames(1);
  WeldingArmController& arm = run.ComponentOf<WeldingArmController>(set + "/Line/WeldArm1");
  PanelPc& panel = run.ComponentOf<PanelPc>(set + "/PanelComputer");
  engine::Transform& holder = *run.Object(set + "/Line/DummyArea").transform().GetChild(0);
  Dummy& dummy = *holder.GetChild(0)->gameObject().GetComponent<Dummy>();
  ASSERT_FALSE(dummy.IsTutorialDummy());
  ASSERT_EQ(dummy.DummyElements.size(), std::size(kElements));
  std::vector<engine::Transform*> slots;
  for (const auto& slot : dummy.DummyElements) slots.push_back(slot.get());

  engine::Transform& basket = arm.basket->transform();
  ASSERT_EQ(basket.childCount(), 0);
  auto& pool = run.ComponentOf<ObjectPooler>(set + "/Unit2/CuttingArm/Conveyor/SlicedPool");
  for (int i = static_cast<int>(std::size(kElements)) - 1; i >= 0; --i) {
    engine::GameObject* piece = pool.GetPooledObject(kElements[i].pooledRow);
    ASSERT_NE(piece, nullptr);
    piece->transform().SetParent(&basket, false);
    piece->transform().SetLocalPosition({0, 0.1f * basket.childCount(), 0});
    piece->SetActive(true);
  }

  std::vector<double> welds;
  int worth = dummy.dummyworth;
  while (run.Now() < 90 && welds.size() < std::size(kElements)) {
    panel.panelCharge = 1;
    run.Step();
    if (dummy.dummyworth != worth) welds.push_back(run.Now()), worth = dummy.dummyworth;
  }
  ASSERT_EQ(welds.size(), std::size(kElements));
  EXPECT_EQ(dummy.dummyworth, kWorth);
  EXPECT_EQ(dummy.dummyelementworth, kElementWorth);
  for (size_t i = 1; i < welds.size(); ++i)
    EXPECT_NEAR(welds[i] - welds[i - 1], kCycleSeconds, 0.2) << "weld " << i;
  for (size_t i = 0; i < slots.size(); ++i) {
    const auto* body = slots[i]->parent()->gameObject().GetComponent<engine::SkinnedMeshRenderer>();
    ASSERT_NE(body, nullptr);
    const std::string kind = kElements[i].kind;
    const auto& material = kind == "Wood" ? arm.wood : kind == "Iron" ? arm.iron : arm.diamond;
    for (const auto& m : body->sharedMaterials())
      EXPECT_TRUE(m == material) << "slot " << i << " " << kind;
  }

  // The last slot was taken 3.35 s before its weld; the dummy arrives 26 s after that.
  engine::Transform& slot = run.Object("/ShowRow/Platform1/Slot").transform();
  run.RunUntil(welds.back() + 24);
  ASSERT_EQ(holder.parent(), &slot) << "the dummy has not taken platform 1";
  const engine::Transform* stage = StageUnder(*slot.parent(), holder.position());
  ASSERT_NE(stage, nullptr) << "the dummy stands on no stage";
  EXPECT_EQ(stage->gameObject().name, c.stage);
  EXPECT_TRUE(stage->gameObject().activeInHierarchy());
  EXPECT_EQ(engine::Log::ErrorCount(), 0) << LoggedErrors();
}

INSTANTIATE_TEST_SUITE_P(Sets, FactoryDummyTest,
                         testing::Values(SetCase{"Set1", "/Set1", "Stage", false},
                                         SetCase{"Set2Mirrored", "/Set2", "MirroredStage", true}),
                         [](const testing::TestParamInfo<SetCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace game::test
