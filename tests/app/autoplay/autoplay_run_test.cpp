// `forgeline autoplay` as a designer runs it: bad options get one clear error, the same seed
// gives the same timeline, and the bot's touches alone, replayed by `sim --script`, reach the
// very state the bot reached (it plays through the input and nothing else).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/autoplay/run_forgeline.h"

namespace {

using autoplay_test::ReadJson;
using autoplay_test::RunForgeline;
using autoplay_test::TempDir;

TEST(AutoplayRun, BadOptionsGetOneClearError) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"autoplay --fresh --strategy greedy", "--strategy"},
      {"autoplay --fresh --minutes 0", "expected simulated minutes"},
      {"autoplay --fresh --minutes lots", "expected simulated minutes"},
      // Balance overrides name an entry of the scene's balance file and stay in its range.
      {"autoplay --fresh --set zones.iron.price=5", "zones.iron.price = 5 must lie between 10"},
      {"autoplay --fresh --set zones.irn.price=1500", "balance.json has no entry zones.irn.price"},
      {"sim --fresh --set charge.perTap=lots", "charge.perTap needs a number"},
      {"sim --fresh --set upgrades.helpers.max=4", "upgrades.helpers.max = 4 must lie between"},
      {"sim --fresh --set player.capacity", "expected NAME=VALUE"},
  };
  for (const Case& c : cases) {
    const auto r = RunForgeline(c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

TEST(AutoplayRun, SameSeedGivesTheSameTimelineAndItsTouchesReplayToTheSameState) {
  const std::string a = TempDir("same_a"), b = TempDir("same_b");
  for (const std::string& dir : {a, b}) {
    const auto r = RunForgeline("autoplay --fresh --seed 7 --minutes 4 --no-progress --report " +
                                dir + " --dump " + dir + "/end.json");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("invariants: all held"), std::string::npos) << r.out;
  }
  const nlohmann::json ta = ReadJson(a + "/timeline.json"), tb = ReadJson(b + "/timeline.json");
  EXPECT_EQ(ta, tb);
  // Four minutes are enough for the first loop: the tutorial dummy sold and its money picked up.
  std::vector<std::string> kinds;
  for (const auto& m : ta["events"]) kinds.push_back(m["kind"]);
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), "first-money"), kinds.end())
      << ta["events"].dump();
  EXPECT_GT(ta["samples"].size(), 40u);
  for (const char* plot : {"/economy.png", "/economy.svg"})
    EXPECT_GT(std::filesystem::file_size(a + plot), 1000u) << plot;

  const double seconds = ta["frames"].get<double>() / 60;
  const auto replay =
      RunForgeline("sim --fresh --seed 7 --quiet --script " + a + "/input.txt --seconds " +
                   std::to_string(seconds) + " --dump " + a + "/replay.json");
  ASSERT_EQ(replay.code, 0) << replay.out;
  nlohmann::json bot = ReadJson(a + "/end.json"), sim = ReadJson(a + "/replay.json");
  EXPECT_EQ(bot["frame"], sim["frame"]);
  EXPECT_EQ(bot["prefs"], sim["prefs"]);
  EXPECT_TRUE(bot["objects"] == sim["objects"]) << "the replayed scene differs";
  if (!HasFailure())
    for (const std::string& dir : {a, b}) std::filesystem::remove_all(dir);
}

// A cheaper iron zone is bought as soon as the money covers the cheaper price: at a time when the
// same game at the file's price had not yet earned the full price.
TEST(AutoplayRun, ACheaperIronZoneIsBoughtOnceTheMoneyCoversIt) {
  const std::string cheap = TempDir("cheap_iron"), full = TempDir("full_iron");
  for (const auto& [dir, price] : {std::pair{cheap, 1000}, std::pair{full, 2000}}) {
    const auto r = RunForgeline("autoplay --fresh --minutes 6.5 --no-progress --report " + dir +
                                " --set zones.iron.price=" + std::to_string(price));
    ASSERT_EQ(r.code, 0) << r.out;
  }
  auto boughtIron = [](const nlohmann::json& t) {
    for (const auto& m : t["events"])
      if (m["what"] == "demir") return m["time"].get<double>();
    return -1.0;
  };
  const nlohmann::json c = ReadJson(cheap + "/timeline.json"),
                       f = ReadJson(full + "/timeline.json");
  const double at = boughtIron(c);
  ASSERT_GT(at, 0) << c["events"].dump();
  EXPECT_EQ(boughtIron(f), -1) << "the file's price is not reached in 6.5 minutes";
  double covered = -1;  // when the cheap game first held the cheaper price
  for (const auto& s : c["samples"])
    if (covered < 0 && s["money"].get<double>() >= 1000) covered = s["time"];
  ASSERT_GE(covered, 0);
  EXPECT_LT(at - covered, 30) << "paid in soon after the money covered it";
  for (const auto& s : f["samples"])
    if (s["time"].get<double>() <= at) {
      EXPECT_LT(s["money"].get<double>(), 2000);
    }
  if (!HasFailure())
    for (const std::string& dir : {cheap, full}) std::filesystem::remove_all(dir);
}

}  // namespace
