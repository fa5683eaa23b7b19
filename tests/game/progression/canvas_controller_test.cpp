// The six purchases through the panel's buttons on the upgrades fixture: stored changes, model and
// screen swaps, the set chosen by tag, helper hiring, and purchases at the top level.
#include <gtest/gtest.h>

#include <ostream>

#include "game/foundation/extension.h"
#include "tests/game/progression/upgrades_scene.h"

namespace game::test {
namespace {

using PurchaseTest = UpgradesScene;

// The money equals the starting price of 1000, so this also checks that a price is affordable at
// equality, not only when the money exceeds it.
TEST_F(PurchaseTest, ASet1BatteryBoughtWithExactlyItsPriceShowsTheSecondModel) {
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kTotalMoney, 1000); });
  ASSERT_TRUE(Enabled("Set1/Battery"));
  // Read before the purchase, because the swap must carry the charge over unchanged while the
  // maximum rises from 1 to 2.
  const float charge = Battery(1).bateryCharge;
  Tap("Set1/Battery");
  EXPECT_EQ(Battery(1).batery.get(), &Object("/Set1Battery/Model1"));
  EXPECT_TRUE(Object("/Set1Battery/Model1").activeSelf());
  EXPECT_FALSE(Object("/Set1Battery/Model0").activeSelf());
  // The indicator belongs to the model, so the reference has to move with the swap; left on Model0
  // it would point into an object that is now inactive.
  EXPECT_EQ(Battery(1).energy.get(),
            Object("/Set1Battery/Model1/Indicator").GetComponent<engine::Animator>());
  EXPECT_EQ(Battery(1).maxCharge, 2);
  EXPECT_EQ(Battery(1).bateryCharge, charge);
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kSet1.batteryLvl), 1);
  EXPECT_EQ(Money(), 0);
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kSet1.batteryPrice), 2000);
  EXPECT_EQ(MediumPulses(), 1);
  // Nothing is left to pay the doubled price of 2000, so the button that was enabled before the
  // tap is now disabled.
  EXPECT_FALSE(Enabled("Set1/Battery"));
  EXPECT_EQ(Price("Set1/Battery"), "2K");
  // The battery level is stored from 0 and displayed from 1: stored 1 reads "LVL 2".
  EXPECT_EQ(Level("Set1/Battery"), "LVL 2");
}

TEST_F(PurchaseTest, TheSecondBatteryLevelShowsTheThirdModelAndReadsMax) {
  // Exactly two purchases: 1000 for the first and the doubled 2000 for the second, which leaves 0.
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kTotalMoney, 3000); });
  Tap("Set1/Battery");
  Tap("Set1/Battery");
  EXPECT_EQ(Battery(1).batery.get(), &Object("/Set1Battery/Model2"));
  EXPECT_FALSE(Object("/Set1Battery/Model1").activeSelf());
  // The maximum doubles with each level: 1, 2, 4 for the stored levels 0, 1, 2.
  EXPECT_EQ(Battery(1).maxCharge, 4);
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kSet1.batteryLvl), 2);
  EXPECT_EQ(Money(), 0);
  // The last purchase still doubles the stored price; the label shows "MAX" in place of that
  // number.
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kSet1.batteryPrice), 4000);
  EXPECT_EQ(Price("Set1/Battery"), "MAX");
  EXPECT_EQ(Level("Set1/Battery"), "LVL 3");
}

TEST_F(PurchaseTest, APanelComputerLevelSwapsTheScreenAndItsChargeBar) {
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kTotalMoney, 3000); });
  Tap("Set1/Panel");
  EXPECT_EQ(Panel(1).panel.get(), &Object("/Set1Panel/Model1"));
  // The charge bar is child 2 of the model itself, so every swap has to take it again from the new
  // model.
  EXPECT_EQ(Panel(1).pcbattery.get(), Object("/Set1Panel/Model1").transform().GetChild(2));
  EXPECT_EQ(Panel(1).maxCharge, 2);
  EXPECT_FALSE(Object("/Set1Panel/Model0").activeSelf());
  Tap("Set1/Panel");
  EXPECT_EQ(Panel(1).panel.get(), &Object("/Set1Panel/Model2"));
  EXPECT_TRUE(Object("/Set1Panel/Model2").activeSelf());
  EXPECT_FALSE(Object("/Set1Panel/Model1").activeSelf());
  EXPECT_EQ(Panel(1).maxCharge, 4);
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kSet1.panelLvl), 2);
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kSet1.pcPrice), 4000);
  EXPECT_EQ(Money(), 0);
  EXPECT_EQ(Price("Set1/Panel"), "MAX");
  EXPECT_EQ(Level("Set1/Panel"), "LVL 3");
}

TEST_F(PurchaseTest, TheSet2HalfChangesOnlySet2KeysAndItsOwnBatteryAndPanel) {
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kTotalMoney, 5000); });
  Tap("Set2/Battery");
  Tap("Set2/Panel");
  const engine::PrefStore& p = e_.prefs();
  EXPECT_EQ(keys::Get(p, keys::kSet2.batteryLvl), 1);
  EXPECT_EQ(keys::Get(p, keys::kSet2.panelLvl), 1);
  EXPECT_EQ(keys::Get(p, keys::kSet2.batteryPrice), 2000);
  EXPECT_EQ(keys::Get(p, keys::kSet2.pcPrice), 2000);
  // The set 1 keys must keep their defaults, level 0 and price 1000; a purchase that ignored the
  // tag would show up here.
  EXPECT_EQ(keys::Get(p, keys::kSet1.batteryLvl), 0);
  EXPECT_EQ(keys::Get(p, keys::kSet1.panelLvl), 0);
  EXPECT_EQ(keys::Get(p, keys::kSet1.batteryPrice), 1000);
  EXPECT_EQ(keys::Get(p, keys::kSet1.pcPrice), 1000);
  // Both sets pay from the same money: 5000 - 1000 - 1000 = 3000.
  EXPECT_EQ(Money(), 3000);
  EXPECT_EQ(Battery(2).batery.get(), &Object("/Set2Battery/Model1"));
  EXPECT_EQ(Panel(2).panel.get(), &Object("/Set2Panel/Model1"));
  EXPECT_EQ(Battery(1).batery.get(), &Object("/Set1Battery/Model0"));
  EXPECT_EQ(Battery(1).maxCharge, 1);
  EXPECT_EQ(Panel(1).panel.get(), &Object("/Set1Panel/Model0"));
  EXPECT_EQ(Level("Set2/Battery"), "LVL 2");
  EXPECT_EQ(Level("Set1/Battery"), "LVL 1");
}

// The four purchases without a top: each adds its step, pays the price, doubles it and (all
// but hiring) counts its displayed level.
struct UnlimitedCase {
  const char* button;
  keys::IntKey value;
  int step;
  keys::FloatKey price;
  // Null for a purchase that counts no displayed level; the test then skips the level checks.
  const keys::IntKey* level;
  // Lets GoogleTest name a failing case by its button instead of dumping the bytes of the struct.
  friend void PrintTo(const UnlimitedCase& c, std::ostream* os) { *os << c.button; }
};

class UnlimitedPurchaseTest : public UpgradesScene,
                              public testing::WithParamInterface<UnlimitedCase> {};

TEST_P(UnlimitedPurchaseTest, AddsItsStepPaysAndDoublesThePrice) {
  const UnlimitedCase& c = GetParam();
  Load([](engine::PrefStore& p) {
    keys::Set(p, keys::kTotalMoney, 10000);
    keys::Set(p, keys::kHelperPiece, 1);  // so that helper capacity can be bought
  });
  // A reference to the live store, so the same `p` gives the old values before the tap and the new
  // ones after it. The old ones must be read first.
  const engine::PrefStore& p = e_.prefs();
  const int before = keys::Get(p, c.value);
  const float price = keys::Get(p, c.price);
  const int level = c.level ? keys::Get(p, *c.level) : 0;
  Tap(c.button);
  EXPECT_EQ(keys::Get(p, c.value), before + c.step);
  EXPECT_EQ(Money(), 10000 - price);
  EXPECT_EQ(keys::Get(p, c.price), 2 * price);
  if (c.level) {
    EXPECT_EQ(keys::Get(p, *c.level), level + 1);
  }
  EXPECT_EQ(MediumPulses(), 1);
  // The label is compared through the game's own number format, since prices are shortened on
  // screen, as in "2K" for 2000.
  EXPECT_EQ(Price(c.button), Extension::FormatNumber(2 * price));
}

INSTANTIATE_TEST_SUITE_P(
    Purchases, UnlimitedPurchaseTest,
    testing::Values(UnlimitedCase{"Set1/Capacity", keys::kPlayerCapacity, 1,
                                  keys::kPlayerCapacityPrice, &keys::kPlayerCapacityLvl},
                    UnlimitedCase{"Set1/Speed", keys::kPlayerSpeed, 20, keys::kPlayerSpeedPrice,
                                  &keys::kPlayerSpeedLvl},
                    UnlimitedCase{"Set1/HelperCapacity", keys::kHelperCapacity, 1,
                                  keys::kHelperCapacityPrice, &keys::kHelperCapacityLvl},
                    UnlimitedCase{"Set1/Helpers", keys::kHelperPiece, 1, keys::kHelperPiecePrice,
                                  nullptr}));

// The price starts at 500 and doubles: 500 + 1000 + 2000 = 3500 paid, 1500 left, 4000 next.
// Capacity goes from 4 to 7. Unlike the battery's, this level is stored as displayed, from 1 to 4.
TEST_F(PurchaseTest, CarryingCapacityBoughtThreeTimesFromTheDefaults) {
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kTotalMoney, 5000); });
  for (int i = 0; i < 3; ++i) Tap("Set1/Capacity");
  const engine::PrefStore& p = e_.prefs();
  EXPECT_EQ(keys::Get(p, keys::kPlayerCapacity), 7);
  EXPECT_EQ(keys::Get(p, keys::kPlayerCapacityLvl), 4);
  EXPECT_EQ(keys::Get(p, keys::kPlayerCapacityPrice), 4000);
  EXPECT_EQ(Money(), 1500);
  EXPECT_EQ(Level("Set1/Capacity"), "LVL 4");
  EXPECT_EQ(Price("Set1/Capacity"), "4K");
}

TEST_F(PurchaseTest, HelperCapacityWaitsForTheFirstHelperThenFollowsItsPrice) {
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kTotalMoney, 2500); });
  EXPECT_FALSE(Enabled("Set1/HelperCapacity"));
  // The money would cover the price of 1000, so only the lack of a helper can stop this tap.
  Tap("Set1/HelperCapacity");
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kHelperCapacity), 1);
  EXPECT_EQ(Money(), 2500);
  Tap("Set1/Helpers");
  EXPECT_TRUE(Object("/Helpers/Helper0").activeSelf());
  EXPECT_TRUE(Enabled("Set1/HelperCapacity"));
  Tap("Set1/HelperCapacity");
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kHelperCapacity), 2);
  // The helper and the capacity step cost 1000 each: 2500 - 2000 = 500.
  EXPECT_EQ(Money(), 500);
  EXPECT_FALSE(Enabled("Set1/HelperCapacity"));  // 2000 now, above the money
}

TEST_F(PurchaseTest, HiringTheThirdHelperShowsAllThreeAndReadsMax) {
  Load([](engine::PrefStore& p) {
    keys::Set(p, keys::kTotalMoney, 4000);
    keys::Set(p, keys::kHelperPiece, 2);
    // The price that two earlier hirings would have left: 1000 doubled twice. The money matches it
    // exactly.
    keys::Set(p, keys::kHelperPiecePrice, 4000);
  });
  EXPECT_TRUE(Object("/Helpers/Helper1").activeSelf());  // the two hired ones, from the start
  EXPECT_FALSE(Object("/Helpers/Helper2").activeSelf());
  Tap("Set1/Helpers");
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(Object("/Helpers/Helper" + std::to_string(i)).activeSelf()) << i;
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kHelperPiece), 3);
  EXPECT_EQ(Money(), 0);
  // More than the price after another doubling, 8000, so a disabled button can now only mean that
  // the top is reached, not that money is short.
  keys::Set(e_.prefs(), keys::kTotalMoney, 100000);
  Frames(1);
  EXPECT_EQ(Price("Set1/Helpers"), "MAX");
  EXPECT_FALSE(Enabled("Set1/Helpers"));
}

TEST_F(PurchaseTest, AnUnaffordableButtonBuysNothing) {
  // One below the battery's price of 1000, the closest amount that must still be refused.
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kTotalMoney, 999); });
  Tap("Set1/Battery");
  Tap("Set1/Speed");
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kSet1.batteryLvl), 0);
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kPlayerSpeed), 200);
  EXPECT_EQ(Money(), 999);
  EXPECT_EQ(MediumPulses(), 0);
}

// Called past the disabled buttons (a bound operation run directly): at the top there is no
// model, screen or helper left to show, so nothing changes and nothing is paid.
TEST_F(PurchaseTest, PurchasesAtTheTopLevelChangeNothing) {
  Load([](engine::PrefStore& p) {
    // Ample money, so that the top level is the only possible reason for a refusal.
    keys::Set(p, keys::kTotalMoney, 100000);
    keys::Set(p, keys::kSet1.batteryLvl, 2);
    keys::Set(p, keys::kSet1.panelLvl, 2);
    keys::Set(p, keys::kHelperPiece, 3);
  });
  Controller(kSet1).BatteryInc();
  Controller(kSet1).PanelInc();
  Controller(kSet1).HelperPiece();
  const engine::PrefStore& p = e_.prefs();
  EXPECT_EQ(keys::Get(p, keys::kSet1.batteryLvl), 2);
  EXPECT_EQ(keys::Get(p, keys::kSet1.panelLvl), 2);
  EXPECT_EQ(keys::Get(p, keys::kHelperPiece), 3);
  EXPECT_EQ(Money(), 100000);
  EXPECT_EQ(Battery(1).batery.get(), &Object("/Set1Battery/Model2"));
  // Guards against a purchase that hides the current model before it notices that there is no next
  // one.
  EXPECT_TRUE(Object("/Set1Battery/Model2").activeSelf());
  EXPECT_EQ(Panel(1).panel.get(), &Object("/Set1Panel/Model2"));
  EXPECT_TRUE(Object("/Set1Panel/Model2").activeSelf());
  EXPECT_EQ(MediumPulses(), 0);
}

}  // namespace
}  // namespace game::test
