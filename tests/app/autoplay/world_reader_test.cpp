// The bot sees what a player sees: numbers as the labels show them, the upgrade panel's rows
// only once it has been open and as it showed them until it opens again, a charge gauge that
// trails the charge.
#include "app/autoplay/world_reader.h"

#include <gtest/gtest.h>

#include "app/autoplay/planner.h"
#include "app/autoplay/shown_numbers.h"
#include "app/session.h"
#include "engine/core/engine.h"
#include "game/foundation/extension.h"
#include "game/foundation/float_text.h"
#include "game/foundation/progress_keys.h"
#include "game/production/batery.h"
#include "game/progression/upradge_cnvs.h"
#include "tests/app/autoplay/fresh_factory.h"

namespace autoplay {
namespace {

void RunFor(app::Session& session, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) session.Step();
}

// The upgrade zone as if the player stood in it (or had left it).
void StandInUpgradeZone(engine::Engine& e, bool inside) {
  e.FindObjectOfType<game::UpradgeCnvs>()->isCanUpradge = inside;
}

TEST(WorldReaderTest, LabelsReadBackAsTheNumbersTheyShow) {
  struct Case {
    float value;
    double shown;  // what the short format rounds it to
  } cases[] = {{0, 0},         {950, 950},         {999, 999},         {1000, 1000}, {1990, 1990},
               {12345, 12350}, {1024000, 1024000}, {2048000, 2048000}, {3e9f, 3e9},  {-40, -40}};
  for (const Case& c : cases) {
    const std::string text = game::Extension::FormatNumber(c.value);
    const std::optional<double> read = ShownNumber(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_NEAR(*read, c.shown, 1e-6 * std::abs(c.shown) + 1e-9) << text;
  }
  for (const float money : {0.0f, 16.0f, 1234.5f, 98765.25f, 12345678.0f}) {
    const std::optional<double> read = ShownNumber(game::float_text::GeneralText(money));
    ASSERT_TRUE(read.has_value()) << money;
    EXPECT_NEAR(*read, money, 1e-6 * money) << money;
  }
  for (const char* other : {"MAX", "", "K", "12Q", "1.5KK", "NaN", "LVL 2"})
    EXPECT_FALSE(ShownNumber(other).has_value()) << other;
  EXPECT_EQ(ShownLevel("LVL 3"), 3);
  for (const char* other : {"LVL", "LVL x", "LVL 3a", "3", "MAX"})
    EXPECT_FALSE(ShownLevel(other).has_value()) << other;
}

TEST(WorldReaderTest, PanelRowsAreLearntByOpeningThePanelAndRememberedAsShown) {
  namespace keys = game::keys;
  app::Session session(autoplay_test::FreshFactory());
  engine::Engine& e = session.engine();
  session.Step();
  WorldReader eyes;
  WorldView v = eyes.Read(e);
  EXPECT_TRUE(v.buttons.empty()) << "the store holds the prices, but the panel was never open";
  EXPECT_TRUE(v.panelOutdated);
  // The floor's price tags are in sight from the start.
  ASSERT_FALSE(v.zones.empty());
  for (const Zone& z : v.zones) {
    const keys::ZoneKeys* k = keys::FindZone(z.tag);
    ASSERT_NE(k, nullptr) << z.tag;
    EXPECT_EQ(z.remaining, keys::Get(e.prefs(), k->price) - keys::Get(e.prefs(), k->pay)) << z.tag;
  }

  StandInUpgradeZone(e, true);
  RunFor(session, 1.2);
  v = eyes.Read(e);
  ASSERT_TRUE(v.upgradePanelOpen);
  EXPECT_FALSE(v.panelOutdated);
  const UpgradeButton* capacity = v.Button("Capacity");
  ASSERT_NE(capacity, nullptr);
  EXPECT_EQ(capacity->price, keys::Get(e.prefs(), keys::kPlayerCapacityPrice));
  EXPECT_EQ(capacity->level, keys::Get(e.prefs(), keys::kPlayerCapacityLvl));
  EXPECT_FALSE(capacity->interactable) << "no money yet: greyed out";
  EXPECT_GT(capacity->screen.size.x, 0);
  const UpgradeButton* battery = v.Button("set1.Battery");
  ASSERT_NE(battery, nullptr);
  EXPECT_EQ(battery->level, 0) << "LVL 1 is the stored level 0";
  EXPECT_EQ(v.Button("set2.Battery"), nullptr) << "set 2's half is not on the panel yet";

  // Closed, the panel is what it showed: a price changed meanwhile is not known.
  StandInUpgradeZone(e, false);
  session.Step();
  const float shownPrice = capacity->price;
  keys::Set(e.prefs(), keys::kPlayerCapacityPrice, 4 * shownPrice);
  RunFor(session, 0.5);
  v = eyes.Read(e);
  ASSERT_FALSE(v.upgradePanelOpen);
  ASSERT_NE(v.Button("Capacity"), nullptr);
  EXPECT_EQ(v.Button("Capacity")->price, shownPrice);
  EXPECT_EQ(v.Button("Capacity")->screen.size.x, 0);
  StandInUpgradeZone(e, true);
  RunFor(session, 1.2);
  v = eyes.Read(e);
  EXPECT_EQ(v.Button("Capacity")->price, 4 * shownPrice);

  // A production set that opens has a half the bot has not seen.
  StandInUpgradeZone(e, false);
  e.FindObject("/Set2")->SetActive(true);
  RunFor(session, 0.5);
  EXPECT_TRUE(eyes.Read(e).panelOutdated);
}

TEST(WorldReaderTest, AChargersFillIsItsGaugeWhichTrailsTheCharge) {
  app::Session session(autoplay_test::FreshFactory());
  engine::Engine& e = session.engine();
  session.Step();
  WorldReader eyes;
  auto fill = [&] {
    for (const ChargeStation& c : eyes.Read(e).chargers)
      if (c.name == "set 1 battery") return c.fill;
    ADD_FAILURE() << "no set 1 battery in sight";
    return -1.0f;
  };
  EXPECT_EQ(fill(), 0);
  game::Batery* battery = e.FindObjectOfType<game::Batery>();
  battery->bateryCharge = battery->maxCharge;
  session.Step();
  EXPECT_LT(fill(), 0.2f) << "the bar has only begun to rise";
  RunFor(session, 3);
  ASSERT_GE(battery->bateryCharge, battery->maxCharge) << "nothing drew on it meanwhile";
  EXPECT_GE(fill(), Planner::kGaugeFull);
}

}  // namespace
}  // namespace autoplay
