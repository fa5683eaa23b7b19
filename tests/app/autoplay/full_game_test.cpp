// One whole game by the bot from a fresh start (labelled "long": scripts/test runs it after the
// default set). The default strategy bought everything in 50.9 simulated minutes when this was
// written (seed 1, planning from what a player sees; 50.3 when it read the store); the bound
// leaves room for balance changes while still catching a game that stalls or a rule that
// starves the economy.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "tests/app/autoplay/run_forgeline.h"

namespace {

constexpr double kBoundMinutes = 57;

TEST(AutoplayFullGame, BuysEveryZoneAndUpgradeWithinTheBoundWithEveryInvariantHolding) {
  const std::string dir = autoplay_test::TempDir("full_game");
  const auto r =
      autoplay_test::RunForgeline("autoplay --fresh --minutes 60 --no-progress --report " + dir);
  EXPECT_EQ(r.code, 0) << r.out;
  const nlohmann::json t = autoplay_test::ReadJson(dir + "/timeline.json");
  EXPECT_TRUE(t["violations"].empty()) << t["violations"].dump(1);
  ASSERT_TRUE(t["everythingBought"].get<bool>()) << r.out;
  std::map<std::string, int> kinds;
  double everything = -1;
  for (const auto& e : t["events"]) {
    ++kinds[e["kind"].get<std::string>()];
    if (e["kind"] == "everything") everything = e["time"].get<double>();
  }
  EXPECT_LE(everything, kBoundMinutes * 60) << r.out;
  EXPECT_EQ(kinds["zone"], 13);
  EXPECT_EQ(kinds["helper"], 3);
  for (const char* once : {"tutorial", "first-money", "set2", "everything"})
    EXPECT_EQ(kinds[once], 1) << once;
  // Money conserved over the whole game: what came in, less what was paid, is what is left.
  const auto& m = t["money"];
  const double left = m["final"].get<double>();
  EXPECT_NEAR(m["collected"].get<double>() - m["paidZones"].get<double>() -
                  m["paidUpgrades"].get<double>() + m["resetToZero"].get<double>(),
              left, 1.0);
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
