// EcoManager's start-up and per-frame display on the upgrades fixture: button states and their
// limits, the negative-money reset, the money, price, level and purchase-zone labels.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/foundation/extension.h"
#include "tests/game/progression/upgrades_scene.h"

namespace game::test {
namespace {

using DisplayTest = UpgradesScene;

TEST_F(DisplayTest, AFreshGameShowsTheDefaultPricesAndLevelsWithEveryButtonDisabled) {
  Load();
  // Enabled() itself fails when the overlay and the button's interactable flag do not disagree, so
  // each turn of this loop checks both halves of the disabled state.
  for (const char* b : {"Set1/Battery", "Set1/Panel", "Set2/Battery", "Set2/Panel", "Set1/Capacity",
                        "Set1/Speed", "Set1/HelperCapacity", "Set1/Helpers"})
    EXPECT_FALSE(Enabled(b)) << b;
  EXPECT_EQ(Label("/UI/Money"), "0");
  EXPECT_EQ(Price("Set1/Battery"), "1K");
  EXPECT_EQ(Price("Set1/Capacity"), "500");
  EXPECT_EQ(Price("Set1/Helpers"), "1K");
  EXPECT_EQ(Level("Set1/Battery"), "LVL 1");
  EXPECT_EQ(Level("Set2/Panel"), "LVL 1");
  EXPECT_EQ(Level("Set1/Capacity"), "LVL 1");
  EXPECT_EQ(Level("Set1/HelperCapacity"), "LVL 1");
}

// Each row against the money and its own limit; a price equal to the money is affordable.
struct ButtonCase {
  const char* button;
  float money;
  // Int keys stored before the first frame. A key left out keeps the value a fresh store gives it,
  // so an empty list means a row judged on the price alone.
  std::vector<std::pair<keys::IntKey, int>> levels;
  bool enabled;
  // GoogleTest finds this friend through argument-dependent lookup and prints a failing row as
  // readable text instead of raw bytes.
  friend void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.button << " with " << c.money << " money"
        << (c.levels.empty() ? "" : " and levels set");
  }
};

class ButtonStateTest : public UpgradesScene, public testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonStateTest, FollowsPriceAndLimit) {
  const ButtonCase& c = GetParam();
  // The store is filled before the first frame, so the display never sees any other money or level
  // than the row's.
  Load([&](engine::PrefStore& p) {
    keys::Set(p, keys::kTotalMoney, c.money);
    for (auto [key, value] : c.levels) keys::Set(p, key, value);
  });
  EXPECT_EQ(Enabled(c.button), c.enabled);
}

// The rows around a price, 999.5 and 999.99 against 1000, show that the money is compared with its
// fraction: rounding 999.99 up would enable the button. With 1e6 money only a limit can disable.
// Set buttons stop at a stored level of 2, counted per set, since Set2/Battery stays enabled while
// Set 1 is at 2. Helpers stops at 3, and HelperCapacity stays disabled until kHelperPiece is at
// least 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, ButtonStateTest,
    testing::Values(
        ButtonCase{"Set1/Battery", 1000, {}, true}, ButtonCase{"Set1/Battery", 999.5f, {}, false},
        ButtonCase{"Set1/Battery", 1000, {{keys::kSet1.batteryLvl, 1}}, true},
        ButtonCase{"Set1/Battery", 1e6f, {{keys::kSet1.batteryLvl, 2}}, false},
        ButtonCase{"Set2/Battery", 1e6f, {{keys::kSet2.batteryLvl, 2}}, false},
        ButtonCase{"Set2/Battery", 1e6f, {{keys::kSet1.batteryLvl, 2}}, true},
        ButtonCase{"Set1/Panel", 1e6f, {{keys::kSet1.panelLvl, 2}}, false},
        ButtonCase{"Set2/Panel", 1e6f, {{keys::kSet2.panelLvl, 2}}, false},
        ButtonCase{"Set2/Panel", 1000, {{keys::kSet2.panelLvl, 1}}, true},
        ButtonCase{"Set1/Capacity", 500, {}, true}, ButtonCase{"Set1/Capacity", 499, {}, false},
        ButtonCase{"Set1/Speed", 1000, {}, true}, ButtonCase{"Set1/Speed", 999.99f, {}, false},
        ButtonCase{"Set1/HelperCapacity", 1e6f, {}, false},
        ButtonCase{"Set1/HelperCapacity", 1000, {{keys::kHelperPiece, 1}}, true},
        ButtonCase{"Set1/Helpers", 1000, {{keys::kHelperPiece, 2}}, true},
        ButtonCase{"Set1/Helpers", 1e6f, {{keys::kHelperPiece, 3}}, false}));

// A free upgrade tells the order apart: judged on the negative total it is disabled for the
// frame of the reset, and affordable at 0 from the next frame on.
TEST_F(DisplayTest, ANegativeMoneyTotalIsResetToZeroAfterTheButtonsWereJudged) {
  // Load runs two frames, so the reset is already done here. Capacity costs 500 and would be
  // disabled at -50 and at 0 alike, which is why the order needs the free price below.
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kTotalMoney, -50); });
  EXPECT_EQ(Money(), 0);
  EXPECT_EQ(Label("/UI/Money"), "0");
  EXPECT_FALSE(Enabled("Set1/Capacity"));

  keys::Set(e_.prefs(), keys::kPlayerCapacityPrice, 0);
  Frames(1);
  ASSERT_TRUE(Enabled("Set1/Capacity")) << "a price of 0 is affordable with 0 money";
  // In the next frame -5 is less than the price of 0, so the button is disabled, and only then
  // does the total become 0.
  keys::Set(e_.prefs(), keys::kTotalMoney, -5);  // a payment tick's last note
  Frames(1);
  EXPECT_EQ(Money(), 0);
  EXPECT_EQ(Label("/UI/Money"), "0");
  EXPECT_FALSE(Enabled("Set1/Capacity")) << "judged on -5, before the reset";
  // Nothing is written before this frame: the button changes solely because the total it is judged
  // on is now the reset 0.
  Frames(1);
  EXPECT_TRUE(Enabled("Set1/Capacity"));
}

TEST_F(DisplayTest, TheMoneyLabelIsThePlainFloatText) {
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kTotalMoney, 12345); });
  EXPECT_EQ(Label("/UI/Money"), "12345");
  // The money label does not take the K/M/B format of the prices: 2500000 stays in full, and 17.5
  // below keeps its fraction.
  keys::Set(e_.prefs(), keys::kTotalMoney, 2500000);
  Frames(1);
  EXPECT_EQ(Label("/UI/Money"), "2500000");
  keys::Set(e_.prefs(), keys::kTotalMoney, 17.5f);
  Frames(1);
  EXPECT_EQ(Label("/UI/Money"), "17.5");
}

// Labels are formatted only when their values change; a label that something else wrote meanwhile
// is written again at the next frame although its value stayed.
TEST_F(DisplayTest, ALabelOverwrittenElsewhereIsRestoredAndFollowsItsValue) {
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kTotalMoney, 40); });
  for (const std::string& path : {std::string("/UI/Money"), Button("Set1/Battery") + "/Price",
                                  Button("Set1/Capacity") + "/Level"}) {
    const std::string shown = Label(path);
    // Only the text component changes, not the store. A display that compared just the stored
    // values with the last ones would leave the scribble standing.
    ComponentOf<engine::Text>(path).text = "scribbled";
    Frames(1);
    EXPECT_EQ(Label(path), shown) << path;
  }
  // After the restoring, new values must still get through: battery level 2 is the limit, so its
  // price turns into MAX, while the capacity level shows the stored 3.
  keys::Set(e_.prefs(), keys::kSet1.batteryLvl, 2);
  keys::Set(e_.prefs(), keys::kPlayerCapacityLvl, 3);
  Frames(1);
  EXPECT_EQ(Price("Set1/Battery"), "MAX");
  EXPECT_EQ(Level("Set1/Capacity"), "LVL 3");
}

// Prices that doubled many times still read in the short format.
struct PriceCase {
  float price;
  const char* text;
  friend void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.price << " -> " << c.text; }
};

class PriceLabelTest : public UpgradesScene, public testing::WithParamInterface<PriceCase> {};

TEST_P(PriceLabelTest, EveryPriceReadsInTheShortFormat) {
  const PriceCase& c = GetParam();
  // Only prices are stored. The levels stay below their limits, so no label reads MAX instead of
  // its price.
  Load([&](engine::PrefStore& p) {
    for (keys::FloatKey key :
         {keys::kSet1.batteryPrice, keys::kSet2.pcPrice, keys::kPlayerCapacityPrice,
          keys::kPlayerSpeedPrice, keys::kHelperCapacityPrice, keys::kHelperPiecePrice})
      keys::Set(p, key, c.price);
  });
  for (const char* b : {"Set1/Battery", "Set2/Panel", "Set1/Capacity", "Set1/Speed",
                        "Set1/HelperCapacity", "Set1/Helpers"})
    EXPECT_EQ(Price(b), c.text) << b;
}

INSTANTIATE_TEST_SUITE_P(Prices, PriceLabelTest,
                         testing::Values(PriceCase{500, "500"}, PriceCase{999, "999"},
                                         PriceCase{1000, "1K"}, PriceCase{1500, "1.5K"},
                                         PriceCase{64000, "64K"}, PriceCase{1024000, "1.024M"},
                                         PriceCase{1048576000, "1.0486B"}));

// Each label shows its own zone's price minus what was paid: every zone gets a different payment.
TEST_F(DisplayTest, EachZoneLabelShowsItsOwnZonesRemainder) {
  Load([](engine::PrefStore& p) {
    keys::WriteZoneDefaults(p);
    // Payments run 10, 20, 30 and so on. Counting from i + 1 leaves no zone at 0, so a label that
    // ignored its payment would show.
    for (size_t i = 0; i < keys::kZones.size(); ++i)
      keys::Set(p, keys::kZones[i].pay, 10.0f * (i + 1));
    // Has to follow the loop, which would otherwise overwrite the 3000 with this zone's small
    // payment.
    keys::Set(p, keys::FindZone("show1plat")->pay, 3000);  // bought: still written
  });
  for (size_t i = 0; i < keys::kZones.size(); ++i) {
    const keys::ZoneKeys& zone = keys::kZones[i];
    const float pay = keys::Get(e_.prefs(), zone.pay);
    EXPECT_EQ(Label("/ZoneLabels/" + std::string(zone.tag)),
              Extension::FormatNumber(zone.price.defaultValue - pay))
        << zone.tag;
  }
  // The loop builds its expected texts with FormatNumber, so these two fixed texts check the
  // result independently of it: a fully paid zone reads 0, and a remainder of 4990 reads 4.99K.
  EXPECT_EQ(Label("/ZoneLabels/show1plat"), "0");
  EXPECT_EQ(Label("/ZoneLabels/cnvsset2"), "4.99K");
}

TEST_F(DisplayTest, SetLevelsReadOneAboveTheStoredLevelAndTheOthersAsStored) {
  Load([](engine::PrefStore& p) {
    keys::Set(p, keys::kSet1.batteryLvl, 1);
    keys::Set(p, keys::kSet2.panelLvl, 2);
    keys::Set(p, keys::kPlayerCapacityLvl, 7);
    keys::Set(p, keys::kPlayerSpeedLvl, 3);
    keys::Set(p, keys::kHelperCapacityLvl, 2);
  });
  EXPECT_EQ(Level("Set1/Battery"), "LVL 2");
  // Nothing was stored for this panel: its level starts at 0 and reads as 1.
  EXPECT_EQ(Level("Set1/Panel"), "LVL 1");
  EXPECT_EQ(Level("Set2/Panel"), "LVL 3");
  // The stored 2 is the limit, so the highest set level reads LVL 3 next to a price of MAX.
  EXPECT_EQ(Price("Set2/Panel"), "MAX");
  EXPECT_EQ(Level("Set1/Capacity"), "LVL 7");
  EXPECT_EQ(Level("Set1/Speed"), "LVL 3");
  EXPECT_EQ(Level("Set1/HelperCapacity"), "LVL 2");
}

TEST_F(DisplayTest, StartUpShowsTheDummiesOfStockedPlatformsAndKeepsStoredValues) {
  Load([](engine::PrefStore& p) {
    keys::Set(p, keys::kShowPlat2, 1);
    // A stored 0 is a value like any other: start-up must not take it for a missing key and put
    // the default in its place.
    keys::Set(p, keys::kPlayerCapacity, 0);
  });
  EXPECT_FALSE(Object("/ShowDummies/ShowDummy1").activeSelf());
  EXPECT_TRUE(Object("/ShowDummies/ShowDummy2").activeSelf());
  EXPECT_FALSE(Object("/ShowDummies/ShowDummy3").activeSelf());
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kPlayerCapacity), 0);
  // The speed was not stored by this test, so 200 is what a fresh game reads, in contrast to the
  // capacity kept at 0.
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kPlayerSpeed), 200);
}

}  // namespace
}  // namespace game::test
