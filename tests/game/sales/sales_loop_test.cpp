// The whole sales loop on the sales fixture from a fresh store: the arms weld sliced pieces
// onto the tutorial dummy, which walks to platform 1 and drops its big money; the player picks
// it up and pays it into the purchase zone; the next dummy, welded from the remaining pieces,
// later replaces the tutorial dummy and pays its own worth.
#include <gtest/gtest.h>

#include "tests/game/sales/sales_scene.h"

namespace game::test {
namespace {

constexpr engine::Vec3 kZone{6, 0, 4};

class SalesLoopTest : public SalesScene {
 protected:
  Money* LastBigMoney() {
    engine::Transform& area = BigMoneyArea(1);
    return area.childCount()
               ? area.GetChild(area.childCount() - 1)->gameObject().GetComponent<Money>()
               : nullptr;
  }
  float Total() { return keys::Get(Prefs(), keys::kTotalMoney); }
  void PlayerTo(engine::Vec3 at) { Object("/Player").transform().SetPosition(at); }
};

TEST_F(SalesLoopTest, APieceBecomesADummyWhoseMoneyThePlayerSpendsInTheZone) {
  Load();
  e_.Step();
  Dummy& tutorial = AreaDummy();
  const engine::Ref<engine::Transform> tutorialHolder(tutorial.transform().parent());
  ASSERT_TRUE(RunUntil([&] { return LastBigMoney() != nullptr; }, 40));
  EXPECT_EQ(tutorial.transform().parent()->parent(), &Slot(1));
  EXPECT_EQ(tutorial.dummyworth, 160);
  EXPECT_EQ(keys::Get(Prefs(), keys::kTutorial), 1);
  EXPECT_EQ(keys::Get(Prefs(), keys::kShowPlat1), 1);
  Money& big = *LastBigMoney();
  EXPECT_EQ(big.money, 500);

  PlayerTo(big.transform().position());
  ASSERT_TRUE(RunUntil([&] { return Total() == 500; }, 1));
  PlayerTo(kZone);
  ASSERT_TRUE(RunUntil([&] { return Total() == 0; }, 3));
  EXPECT_FLOAT_EQ(keys::Get(Prefs(), keys::FindZone("arm3")->pay), 500);
  PlayerTo(kAway);

  Dummy& next = NewestDummy();
  ASSERT_NE(&next, &tutorial);
  ASSERT_TRUE(RunUntil([&] { return next.transform().parent()->parent() == &Slot(1); }, 90));
  EXPECT_GT(next.dummyworth, 0);
  ASSERT_NE(LastBigMoney(), nullptr);
  EXPECT_EQ(LastBigMoney()->money, next.dummyworth);
  EXPECT_EQ(tutorialHolder.get(), nullptr);  // the dummy it replaced is gone
  EXPECT_EQ(keys::Get(Prefs(), keys::kShowPlat1), 2);
}

}  // namespace
}  // namespace game::test
