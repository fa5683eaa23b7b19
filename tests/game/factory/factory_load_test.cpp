// The level loads as a whole, runs a fresh minute without an error, and a fresh game writes
// exactly the start-up defaults of the stored keys in its first frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/pref_store.h"
#include "tests/game/factory/factory_scene.h"

namespace game::test {
namespace {

using Type = engine::PrefValue::Type;

class FactoryLoadTest : public FactoryScene {};

TEST_F(FactoryLoadTest, AFreshGameRunsAMinuteWithoutAnError) {
  FactoryRun run;
  EXPECT_EQ(engine::Log::ErrorCount(), 0) << LoggedErrors();
  run.RunUntil(60);
  EXPECT_EQ(engine::Log::ErrorCount(), 0) << LoggedErrors();
  EXPECT_NE(run.engine().FindObject("/Player"), nullptr);
}

struct Default {
  std::string key;
  Type type;
  double value;
};

// Part of the store that a fresh factory holds after its first frame, every key with the type it
// is written with.
const std::vector<Default> kFreshDefaults = {
    {"level", Type::Int, 0},
    {"ShowPlat1", Type::Int, 0},
    {"ShowPlat2", Type::Int, 0},
    {"ShowPlat3", Type::Int, 0},
    {"TotalMoney", Type::Float, 0},
    {"Set1BatteryLvl", Type::Int, 0},
    {"Set1PanelLvl", Type::Int, 0},
    {"Set2BatteryLvl", Type::Int, 0},
    {"Set2PanelLvl", Type::Int, 0},
    {"PlayerCapacity", Type::Int, 4},
    {"PlayerCapacityLvl", Type::Int, 1},
    {"PlayerSpeed", Type::Int, 200},
    {"PlayerSpeedLvl", Type::Int, 1},
    {"HelperCapacity", Type::Int, 1},
    {"HelperCapacityLvl", Type::Int, 1},
    {"HelperPiece", Type::Int, 0},
    {"Set1BatteryPrice", Type::Float, 1000},
    {"Set2BatteryPrice", Type::Float, 1000},
    {"Set1PcPrice", Type::Float, 1000},
    {"Set2PcPrice", Type::Float, 1000},
    {"PlayerCapacityPrice", Type::Float, 500},
    {"PlayerSpeedPrice", Type::Float, 1000},
    {"HelperCapacityPrice", Type::Float, 1000},
    {"HelperPiecePrice", Type::Float, 1000},
    {"Audio", Type::Int, 1},
    {"Vibration", Type::Int, 1},
    {"Tutorial", Type::Int, 0},
    {"EntryAnimDontPlay", Type::Int, 0},  // the first start skips the entry animation and says so
};

struct Zone {
  const char* prefix;  // price, pay and fill keys: prefix + "price" / "pay" / "fill"
  double price;
};

const std::vector<Zone> kZones = {
    {"cnvsset2", 5000}, {"arm1", 1000},      {"arm2", 2000},      {"arm3", 1000}, {"arm4", 2000},
    {"arm5", 1000},     {"arm6", 2000},      {"arm7", 1000},      {"arm8", 2000}, {"demir", 2000},
    {"diamond", 3000},  {"showplat1", 3000}, {"showplat2", 3000},
};

TEST_F(FactoryLoadTest, AFreshGameWritesTheStartUpDefaultsInItsFirstFrame) {
  FactoryRun run;
  run.Step();
  const engine::PrefMap& stored = run.engine().prefs().values();

  std::vector<Default> expected = kFreshDefaults;
  for (const Zone& z : kZones) {
    expected.push_back({std::string(z.prefix) + "price", Type::Float, z.price});
    expected.push_back({std::string(z.prefix) + "pay", Type::Float, 0});
    expected.push_back({std::string(z.prefix) + "fill", Type::Float, 0});
  }

  for (const Default& d : expected) {
    SCOPED_TRACE(d.key);
    auto it = stored.find(d.key);
    ASSERT_NE(it, stored.end()) << "not written";
    EXPECT_EQ(it->second.type, d.type);
    if (d.type == Type::Int)
      EXPECT_EQ(it->second.i, static_cast<int>(d.value));
    else
      EXPECT_EQ(it->second.f, static_cast<float>(d.value));
  }
  for (const auto& [key, value] : stored) {
    bool known = false;
    for (const Default& d : expected) known = known || key == d.key;
    EXPECT_TRUE(known) << "unexpected key " << key;
  }
}

TEST_F(FactoryLoadTest, StoredProgressSurvivesTheStartUpAndANegativeTotalIsReset) {
  FactoryRun run(1, [](engine::PrefStore& s) {
    s.SetInt("PlayerCapacity", 0);
    s.SetFloat("TotalMoney", -5);
    s.SetInt("Tutorial", 3);
    s.SetInt("EntryAnimDontPlay", 0);
  });
  run.Frames(2);
  const engine::PrefStore& stored = run.engine().prefs();
  EXPECT_EQ(stored.GetInt("PlayerCapacity", -1), 0);
  EXPECT_EQ(stored.GetInt("Tutorial", -1), 3);
  EXPECT_EQ(stored.GetInt("EntryAnimDontPlay", -1), 0);
  EXPECT_EQ(stored.GetFloat("TotalMoney", -1), 0);
}

// A late game: every zone bought, three helpers, top levels. All of it wakes up and runs two
// minutes without an error; the helpers spread over the piles of both sets.
TEST_F(FactoryLoadTest, AFullyBoughtFactoryRunsTwoMinutesWithoutAnError) {
  FactoryRun run(7, [](engine::PrefStore& s) {
    for (const Zone& z : kZones)
      s.SetFloat(std::string(z.prefix) + "pay", static_cast<float>(z.price));
    s.SetInt("HelperPiece", 3);
    s.SetInt("HelperCapacity", 3);
    for (const char* level : {"Set1BatteryLvl", "Set2BatteryLvl", "Set1PanelLvl", "Set2PanelLvl"})
      s.SetInt(level, 2);
    s.SetInt("Tutorial", 2);
    s.SetInt("ShowPlat1", 1);
    s.SetFloat("TotalMoney", 100000);
  });
  run.Frames(2);
  EXPECT_EQ(run.engine().prefs().GetInt("level"), static_cast<int>(kZones.size()));
  for (const char* open :
       {"/Set2", "/Set1/Station4", "/Set2/Station4", "/Set2/Line/WeldArm3", "/IronSite",
        "/DiamondSite", "/ShowRow/Platform3", "/ShowRow/Platform1/DisplayDummy", "/Helpers/Helper2",
        "/UpgradeCanvas/Upgrades/Panel/Set2"})
    EXPECT_TRUE(run.Object(open).activeSelf()) << open;
  EXPECT_FALSE(run.Object("/Tutorial").activeSelf());

  // Piles count their items as children after the stock point; the arms take them away again.
  const std::vector<std::string> set2Piles = {"/Set2/Unit1/Pile", "/Set2/Unit2/Pile",
                                              "/Set2/Station3/Unit3/Pile",
                                              "/Set2/Station4/Unit4/Pile"};
  bool set2Fed = false;
  while (run.Now() < 120) {
    run.Step();
    for (const std::string& pile : set2Piles)
      set2Fed = set2Fed || run.Object(pile).transform().childCount() > 1;
  }
  EXPECT_EQ(engine::Log::ErrorCount(), 0) << LoggedErrors();
  EXPECT_TRUE(set2Fed) << "the helpers never unloaded at set 2";
}

}  // namespace
}  // namespace game::test
