// The game's balance: the built-in values are the game's own numbers, scenes/balance.json holds
// exactly those (so the game plays as before with it) and nothing the game does not declare, and
// an entry that gives a stored key's default reaches an empty store but never a store that
// already holds the key.
#include "game/foundation/balance.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "game/foundation/progress_keys.h"
#include "game/progression/upgrade_limits.h"
#include "game/sales/element_worth.h"

namespace {

namespace balance = game::balance;
namespace keys = game::keys;

// The path starts from the source tree's root, so the test does not depend on its working
// directory.
const std::string kFile = std::string(FORGELINE_SOURCE_DIR) + "/scenes/balance.json";

// Flattens nested JSON objects into dotted names by recursing with the path so far as prefix:
// {"zones": {"iron": {"price": 1}}} adds only "zones.iron.price". An object is never a name
// itself, so an empty one adds nothing, while an array counts as one entry.
void Names(const nlohmann::json& j, const std::string& prefix, std::set<std::string>& out) {
  for (const auto& [key, value] : j.items()) {
    const std::string name = prefix.empty() ? key : prefix + "." + key;
    if (value.is_object())
      Names(value, name, out);
    else
      out.insert(name);
  }
}

// Comparing bit patterns demands the identical float: 0.0 and -0.0 differ here, though == takes
// them as equal.
uint32_t Bits(float f) {
  return std::bit_cast<uint32_t>(f);
}

// Works on a fresh engine with no file loaded, so the values read are the ones compiled in.
TEST(BalanceTest, BuiltInValuesAreTheGamesNumbers) {
  engine::Engine e;
  const engine::Tuning& t = balance::Of(e);
  const struct {
    engine::TuningId id;
    float value;
  } rows[] = {
      {balance::kPriceGrowth, 2},    {balance::kCapacityStep, 1},
      {balance::kSpeedStep, 20},     {balance::kHelperCapacityStep, 1},
      {balance::kTopSetLevel, 2},    {balance::kMaxHelpers, 3},
      {balance::kCycleCost, 0.2f},   {balance::kArrival, 0.03f},
      {balance::kTrickle, 0.0005f},  {balance::kTap, 0.02f},
      {balance::kEarningPeriod, 10}, {balance::kFixedPulse, 16},
      {balance::kCuttingSeconds, 8},
  };
  for (const auto& row : rows) {
    // A TuningId is also the entry's position in DeclaredTuning(), which is how a failure gets its
    // name here.
    SCOPED_TRACE(std::string(engine::DeclaredTuning()[row.id].name));
    EXPECT_EQ(Bits(t.Float(row.id)), Bits(row.value));
  }
  const struct {
    const char* tag;
    int dummy, pulse;
  } worths[] = {{"Wood", 20, 1}, {"Iron", 50, 2}, {"Diamond", 100, 3}};
  for (const auto& w : worths) {
    const auto worth = game::ElementWorthFor(t, w.tag);
    // The result is dereferenced below, so a tag without a worth must end the test here.
    ASSERT_TRUE(worth) << w.tag;
    EXPECT_EQ(worth->dummyworth, w.dummy) << w.tag;
    EXPECT_EQ(worth->dummyelementworth, w.pulse) << w.tag;
  }
  // A tag outside the three elements gives an empty result, not a worth of zero.
  EXPECT_FALSE(game::ElementWorthFor(t, "Money"));
  for (const keys::ZoneKeys& zone : keys::kZones) {
    // Looked up by the stored key's name, not by a TuningId. A null result means no entry feeds
    // that key, hence the assert before the dereference.
    const double* price = t.StoredDefault(zone.price.name);
    ASSERT_NE(price, nullptr) << zone.tag;
    EXPECT_EQ(*price, zone.price.defaultValue) << zone.tag;
  }
}

TEST(BalanceTest, TheFileListsEveryEntryWithItsBuiltInValue) {
  std::set<std::string> inFile;
  Names(nlohmann::json::parse(std::ifstream(kFile)), "", inFile);
  std::set<std::string> declared;
  for (const engine::TuningEntry& entry : engine::DeclaredTuning()) declared.emplace(entry.name);
  // Comparing whole sets catches both directions: an entry missing from the file and a name in the
  // file that nothing declares.
  EXPECT_EQ(inFile, declared);

  engine::Engine e;
  engine::Tuning& t = balance::Of(e);
  // The snapshot has to be taken before LoadFile, which changes the same Tuning object. Read
  // afterwards, the file would be compared with itself.
  std::vector<float> builtIn;
  for (size_t i = 0; i < engine::DeclaredTuning().size(); ++i) builtIn.push_back(t.Float(i));
  t.LoadFile(kFile);
  for (size_t i = 0; i < builtIn.size(); ++i)
    EXPECT_EQ(Bits(t.Float(i)), Bits(builtIn[i])) << engine::DeclaredTuning()[i].name;
}

// Both writers run on two stores with the same overrides, so any difference comes from what the
// store held before.
TEST(BalanceTest, TunedStoredDefaultsReachOnlyAnEmptyStore) {
  engine::Engine e;
  engine::Tuning& t = balance::Of(e);
  t.Override("zones.iron.price=1500", "test");
  t.Override("upgrades.capacity.price=250", "test");
  t.Override("player.capacity=6", "test");

  engine::PrefStore empty;
  keys::WriteEcoManagerDefaults(empty, &t);
  keys::WriteZoneDefaults(empty, &t);
  EXPECT_EQ(empty.GetFloat("demirprice"), 1500);
  EXPECT_EQ(empty.GetFloat("diamondprice"), 3000) << "an entry left alone keeps its value";
  EXPECT_EQ(empty.GetFloat("PlayerCapacityPrice"), 250);
  EXPECT_EQ(empty.GetInt("PlayerCapacity"), 6);
  // The level beside the tuned capacity keeps its ordinary default of 1.
  EXPECT_EQ(empty.GetInt("PlayerCapacityLvl"), 1);

  engine::PrefStore stored;
  stored.SetFloat("demirprice", 2000);
  // Zero is the telling case: a held key is recognised by its presence, so a stored 0 must not be
  // taken for an unset value and become 6.
  stored.SetInt("PlayerCapacity", 0);
  keys::WriteEcoManagerDefaults(stored, &t);
  keys::WriteZoneDefaults(stored, &t);
  EXPECT_EQ(stored.GetFloat("demirprice"), 2000);
  EXPECT_EQ(stored.GetInt("PlayerCapacity"), 0);
  // The rule works key by key: this store already holds other keys, yet the absent price still
  // gets the tuned 250.
  EXPECT_EQ(stored.GetFloat("PlayerCapacityPrice"), 250);
}

// The same level changes its answer with the limit: level 1 is below a maximum of 2 but at the top
// once the maximum is 1.
TEST(BalanceTest, LimitsFollowTheBalance) {
  engine::Engine e;
  engine::Tuning& t = balance::Of(e);
  EXPECT_FALSE(game::upgrades::SetLevelAtTop(t, 1));
  EXPECT_TRUE(game::upgrades::SetLevelAtTop(t, 2));
  EXPECT_FALSE(game::upgrades::HelpersAtTop(t, 2));
  t.Override("upgrades.setLevel.max=1", "test");
  t.Override("upgrades.helpers.max=2", "test");
  EXPECT_TRUE(game::upgrades::SetLevelAtTop(t, 1));
  EXPECT_TRUE(game::upgrades::HelpersAtTop(t, 2));
  // Override checks the entry's range and throws when the value lies outside it.
  EXPECT_THROW(t.Override("upgrades.helpers.max=4", "test"), engine::TuningError)
      << "the scene holds three helpers";
}

}  // namespace
