// The simple catching arm (`arm` and `Dedector`) on the production fixture: the loaded flag, a
// wood item touching the empty catcher, the catch itself and the release on `Leaving`.
#include "game/production/catching_arm.h"

#include <gtest/gtest.h>

#include "game/player/player_trigger_controller.h"
#include "game/production/dedector.h"
#include "tests/game/production/production_scene.h"

namespace game::test {
namespace {

class CatchingArmTest : public ProductionScene {
 protected:
  arm& Catching() { return ComponentOf<arm>("/CatchingArm"); }
  Dedector& Catcher() { return ComponentOf<Dedector>("/CatchingArm/Catcher"); }
  engine::Transform& Stock() { return Object("/CatchingArm/Stock").transform(); }
  engine::Animator& ArmAnimator() { return ComponentOf<engine::Animator>("/CatchingArm"); }
  PlayerTriggerController& Carrier() { return *PlayerTriggerController::Instance(); }
  // The catcher is moved onto the stock's top item; the touch comes at the next physics step.
  void TouchStock() {
    Place("/CatchingArm/Catcher", Stock().GetChild(Stock().childCount() - 1)->position());
  }
};

TEST_F(CatchingArmTest, IsLoadedWhileTheStockHoldsItemsAndNobodyUnloads) {
  Load({}, [this] { Carrier().UnLoadingArea = true; });
  Frames(3);
  EXPECT_FALSE(ArmAnimator().GetBool("isLoaded"));
  Carrier().UnLoadingArea = false;
  e_.Step();
  EXPECT_TRUE(ArmAnimator().GetBool("isLoaded"));
  Carrier().UnLoadingArea = true;
  e_.Step();
  EXPECT_TRUE(ArmAnimator().GetBool("isLoaded")) << "never set back to false";
}

// The touch catches the stock's last item: under the catcher at its origin, retagged "Wood1",
// one fewer unstacked item; the animation's `Leaving` then lets it slide to world Z -5.
TEST_F(CatchingArmTest, AWoodTouchCatchesTheTopItemAndLeavingSlidesItAway) {
  Load();
  engine::GameObject& top = Stock().GetChild(1)->gameObject();
  const int unstacked = Carrier().UnStackCount;
  TouchStock();
  ASSERT_TRUE(RunUntil([&] { return top.transform().parent() == &Catcher().transform(); }, 1));
  ExpectNear(top.transform().localPosition(), {0, 0, 0});
  EXPECT_EQ(top.tag, "Wood1");
  EXPECT_EQ(Carrier().UnStackCount, unstacked - 1);
  EXPECT_FALSE(Catcher().isCatched);
  EXPECT_EQ(Stock().childCount(), 1);

  ASSERT_TRUE(RunUntil([&] { return top.transform().parent() == nullptr; }, 2))
      << "Leaving never came";
  Frames(70);
  EXPECT_NEAR(top.transform().position().z, -5, 1e-4);
  EXPECT_EQ(Stock().childCount(), 1) << "the second item stays: it touched the catcher already";
}

// Only wood counts, and only while the catcher is empty.
TEST_F(CatchingArmTest, OtherKindsAndAFullCatcherCatchNothing) {
  Load({}, [this] {
    Stock().GetChild(0)->gameObject().tag = "Iron";
    Stock().GetChild(1)->gameObject().tag = "Iron";
  });
  TouchStock();
  Frames(10);
  EXPECT_FALSE(Catcher().isCatched);
  EXPECT_EQ(Stock().childCount(), 2);

  e_.CreateObject("Held", &Catcher().transform());
  Place("/CatchingArm/Catcher", {10, 3, 8});
  Frames(5);
  Stock().GetChild(1)->gameObject().tag = "Wood";
  TouchStock();
  Frames(10);
  EXPECT_FALSE(Catcher().isCatched);
  EXPECT_EQ(Stock().childCount(), 2);
}

// A touch reported while the stock is empty has nothing to take: no crash, and the touch
// stays reported until an item is there.
TEST_F(CatchingArmTest, ATouchWithAnEmptyStockWaitsForAnItem) {
  Load();
  for (int i = Stock().childCount() - 1; i >= 0; --i) Stock().GetChild(i)->SetParent(nullptr, true);
  Catcher().isCatched = true;
  Frames(5);
  EXPECT_TRUE(Catcher().isCatched);
  EXPECT_EQ(Catcher().transform().childCount(), 0);
}

}  // namespace
}  // namespace game::test
