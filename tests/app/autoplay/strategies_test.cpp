// Spending orders: what each strategy saves for next, and when the game counts as bought out.
#include "app/autoplay/strategies.h"

#include <gtest/gtest.h>

namespace autoplay {
namespace {

UpgradeButton Button(const std::string& id, float price, int level, bool atTop = false) {
  UpgradeButton b;
  b.id = id;
  b.price = price;
  b.level = level;
  b.atTop = atTop;
  return b;
}

WorldView Shop() {
  WorldView v;
  v.zones = {{nullptr, "arm1", {1, 0, 1}, 1000},
             {nullptr, "cnvsset2", {2, 0, 2}, 5000},
             {nullptr, "demir", {3, 0, 3}, 40}};
  v.buttons = {Button("set1.Battery", 1000, 0),   Button("set1.Panel", 1000, 2, true),
               Button("Capacity", 500, 1),        Button("Speed", 1000, 3),
               Button("HelperCapacity", 1000, 1), Button("Helpers", 1000, 0)};
  return v;
}

TEST(StrategiesTest, EachStrategyPicksItsNextPurchase) {
  const WorldView v = Shop();
  const std::vector<Purchase> open = OpenPurchases(v);
  // Zones left to pay, and upgrades below their targets; the panel at its top and the speed at
  // its target are not for sale.
  for (const Purchase& p : open) {
    EXPECT_NE(p.id, "set1.Panel");
    EXPECT_NE(p.id, "Speed");
  }
  struct Case {
    const char* strategy;
    const char* label;
  } cases[] = {{"default", "upgrade Capacity to 2"}, {"cheapest", "zone demir"}};
  for (const Case& c : cases) {
    const Purchase* next = MakeStrategy(c.strategy)->Next(open);
    ASSERT_NE(next, nullptr) << c.strategy;
    EXPECT_EQ(next->Label(), c.label) << c.strategy;
  }
  // A zone's price is what is left to pay of it.
  const Purchase* demir = MakeStrategy("cheapest")->Next(open);
  EXPECT_EQ(demir->price, 40);
  EXPECT_EQ(demir->position, engine::Vec3(3, 0, 3));
  EXPECT_EQ(MakeStrategy("default")->Next({}), nullptr);
  EXPECT_THROW(MakeStrategy("greedy"), std::invalid_argument);
}

TEST(StrategiesTest, EverythingBoughtNeedsEveryZoneAndEveryTarget) {
  WorldView v;
  for (const UpgradeTarget& t : FullGame()) v.buttons.push_back(Button(t.id, 1, t.level));
  EXPECT_TRUE(EverythingBought(v, kZoneCount));
  EXPECT_TRUE(OpenPurchases(v).empty());
  EXPECT_FALSE(EverythingBought(v, kZoneCount - 1));
  v.buttons.back().level -= 1;
  EXPECT_FALSE(EverythingBought(v, kZoneCount));
  v.buttons.pop_back();  // set 2's half not open yet counts as not bought
  EXPECT_FALSE(EverythingBought(v, kZoneCount));
}

// A greyed-out row is held back by a rule only if the money shown when the panel showed it
// covered its price; greyed for want of money, it is for sale once the money label covers it.
TEST(StrategiesTest, AGreyedRowIsForSaleUnlessTheMoneyThenShownCoveredIt) {
  struct Case {
    bool interactable;
    float moneySeen;
    float moneyNow;
    bool open;
  } cases[] = {{false, 1500, 1500, false},
               {false, 200, 1500, true},
               {false, 200, 200, true},
               {true, 200, 1500, true},
               {false, 1000, 0, false}};
  for (const Case& c : cases) {
    WorldView v;
    v.money = c.moneyNow;
    UpgradeButton b = Button("HelperCapacity", 1000, 1);
    b.interactable = c.interactable;
    b.moneySeen = c.moneySeen;
    v.buttons = {b};
    const std::vector<Purchase> open = OpenPurchases(v);
    EXPECT_EQ(!open.empty(), c.open) << "seen with " << c.moneySeen << ", now " << c.moneyNow;
  }
}

}  // namespace
}  // namespace autoplay
