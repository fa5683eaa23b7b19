// Stored progress keys: the first-run store, defaults never overwriting, tag lookups, reads.
#include "game/foundation/progress_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::PrefStore;
using engine::PrefValue;
namespace keys = game::keys;

namespace {

// Checks the table of stored progress keys against a list written out by hand, so a slip in the
// table cannot hide in the expectation. The default writers fill a PrefStore, and the tests
// compare its whole contents by name, type and value. Further tests show that a stored value
// survives the writers, that tags lead to the right keys, and that plain reads ignore the table's
// defaults.
struct Expected {
  std::string name;
  PrefValue value;
};
// The number that the type does not use is set to 0, so that a PrefValue can be compared whole.
PrefValue Int(int32_t v) {
  return {PrefValue::Type::Int, v, 0};
}
PrefValue Float(float v) {
  return {PrefValue::Type::Float, 0, v};
}

// Every key that the start-up writers leave in an empty store, spelled out independently of
// the key table.
std::vector<Expected> FirstRunStore() {
  std::vector<Expected> e = {
      {"level", Int(0)},
      {"ShowPlat1", Int(0)},
      {"ShowPlat2", Int(0)},
      {"ShowPlat3", Int(0)},
      {"TotalMoney", Float(0)},
      {"Set1BatteryLvl", Int(0)},
      {"Set1PanelLvl", Int(0)},
      {"Set2BatteryLvl", Int(0)},
      {"Set2PanelLvl", Int(0)},
      {"PlayerCapacity", Int(4)},
      {"PlayerCapacityLvl", Int(1)},
      {"PlayerSpeed", Int(200)},
      {"PlayerSpeedLvl", Int(1)},
      {"HelperCapacity", Int(1)},
      {"HelperCapacityLvl", Int(1)},
      {"HelperPiece", Int(0)},
      {"Set1BatteryPrice", Float(1000)},
      {"Set2BatteryPrice", Float(1000)},
      {"Set1PcPrice", Float(1000)},
      {"Set2PcPrice", Float(1000)},
      {"PlayerCapacityPrice", Float(500)},
      {"PlayerSpeedPrice", Float(1000)},
      {"HelperCapacityPrice", Float(1000)},
      {"HelperPiecePrice", Float(1000)},
      {"Audio", Int(1)},
      {"Vibration", Int(1)},
      {"Tutorial", Int(0)},
  };
  // Thirteen zones with three keys each give 39 entries, and with the 27 above a first run leaves
  // 66 keys.
  const std::vector<std::pair<std::string, float>> zones = {
      {"cnvsset2", 5000}, {"arm1", 1000},      {"arm2", 2000},     {"arm3", 1000}, {"arm4", 2000},
      {"arm5", 1000},     {"arm6", 2000},      {"arm7", 1000},     {"arm8", 2000}, {"demir", 2000},
      {"diamond", 3000},  {"showplat1", 3000}, {"showplat2", 3000}};
  for (const auto& [stem, price] : zones) {
    e.push_back({stem + "price", Float(price)});
    // Payment and fill start at zero for each zone; only the price differs between zones.
    e.push_back({stem + "pay", Float(0)});
    e.push_back({stem + "fill", Float(0)});
  }
  return e;
}

void WriteAllDefaults(PrefStore& prefs) {
  keys::WriteSettingsDefaults(prefs);
  keys::WriteEcoManagerDefaults(prefs);
  keys::WriteZoneDefaults(prefs);
  keys::WriteTutorialDefaults(prefs);
}

TEST(ProgressKeysTest, EmptyStoreGetsEveryDefaultWithItsType) {
  PrefStore prefs;
  WriteAllDefaults(prefs);
  const std::vector<Expected> expected = FirstRunStore();
  // The size catches keys that are in the store but not in the list, while the loop below catches
  // the reverse.
  EXPECT_EQ(prefs.values().size(), expected.size()) << "no key beyond the first-run set";
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    // The map is searched directly because a typed read of an absent key gives 0, which would hide
    // a missing key whose default is 0.
    auto it = prefs.values().find(e.name);
    ASSERT_NE(it, prefs.values().end());
    EXPECT_EQ(it->second, e.value);
  }
  EXPECT_FALSE(prefs.HasKey(keys::kEntryAnimDontPlay.name)) << "read with a default, never written";
}

TEST(ProgressKeysTest, DefaultsNeverOverwriteAStoredValue) {
  PrefStore prefs;
  // Values no default has, of the right type; and one key stored with the other type.
  for (const Expected& e : FirstRunStore()) {
    // The stored type follows the expected one, with values that no default has, so an overwrite
    // of any key would show.
    if (e.value.type == PrefValue::Type::Int)
      prefs.SetInt(e.name, -7);
    else
      prefs.SetFloat(e.name, -2.5f);
  }
  // Zero is a stored value like any other, so the default of 4 must not replace it.
  prefs.SetInt("PlayerCapacity", 0);
  // This key's default is an int. A writer that looked for the name together with its type would
  // take the key as absent and overwrite it.
  prefs.SetFloat("HelperPiece", 3.5f);
  // A copy taken by value, which later writes to the store cannot change.
  const engine::PrefMap before = prefs.values();
  WriteAllDefaults(prefs);
  // The second run stands for a later start of the game, which must change nothing either.
  WriteAllDefaults(prefs);
  EXPECT_EQ(prefs.values(), before);
}

TEST(ProgressKeysTest, WriteDefaultFillsOnlyTheAbsentKeys) {
  PrefStore prefs;
  prefs.SetFloat("arm3pay", 40);
  // The return value tells whether something was written: false here because pay already holds 40,
  // true for fill, which is still absent.
  EXPECT_FALSE(keys::WriteDefault(prefs, keys::FindZone("arm3")->pay));
  EXPECT_TRUE(keys::WriteDefault(prefs, keys::FindZone("arm3")->fill));
  keys::WriteZoneDefaults(prefs);
  EXPECT_EQ(prefs.GetFloat("arm3pay"), 40);
  EXPECT_EQ(prefs.GetFloat("arm3price"), 1000);
}

// A zone's tag is not always the stem of its key names: show1plat leads to showplat1price. The
// names cannot be built from the tag, so the lookup has to go through the table.
TEST(ProgressKeysTest, ZoneTagsSelectTheirKeys) {
  struct Case {
    const char* tag;
    const char* price;
    const char* pay;
    const char* fill;
    float cost;
  };
  const Case cases[] = {
      {"cnvsset2", "cnvsset2price", "cnvsset2pay", "cnvsset2fill", 5000},
      {"arm8", "arm8price", "arm8pay", "arm8fill", 2000},
      {"demir", "demirprice", "demirpay", "demirfill", 2000},
      {"show1plat", "showplat1price", "showplat1pay", "showplat1fill", 3000},
      {"show2plat", "showplat2price", "showplat2pay", "showplat2fill", 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const keys::ZoneKeys* zone = keys::FindZone(c.tag);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->price.name, c.price);
    EXPECT_EQ(zone->pay.name, c.pay);
    EXPECT_EQ(zone->fill.name, c.fill);
    EXPECT_EQ(zone->price.defaultValue, c.cost);
  }
  // Matching is exact and case-sensitive. The stem showplat1 is no tag, and neither an empty nor
  // an unknown tag falls back to some zone.
  for (const char* tag : {"showplat1", "Arm1", "", "Player"})
    EXPECT_EQ(keys::FindZone(tag), nullptr) << tag;
}

// The three lookups treat an unknown tag differently. The canvas lookup falls back to set 1 for
// everything here but Set2Canvas, while the level lookups return null. The second panel is found
// under terspanel, and Set2Panel selects no level key.
TEST(ProgressKeysTest, TagsSelectTheProductionSet) {
  struct Case {
    const char* tag;
    const char* canvasBatteryPrice;  // the upgrade panel's set
    const char* batteryLvl;          // null: no set
    const char* panelLvl;
  };
  const Case cases[] = {
      {"Set2Canvas", "Set2BatteryPrice", nullptr, nullptr},
      {"Untagged", "Set1BatteryPrice", nullptr, nullptr},
      {"Set1Battery", "Set1BatteryPrice", "Set1BatteryLvl", nullptr},
      {"Set2Battery", "Set1BatteryPrice", "Set2BatteryLvl", nullptr},
      {"Set1Panel", "Set1BatteryPrice", nullptr, "Set1PanelLvl"},
      {"terspanel", "Set1BatteryPrice", nullptr, "Set2PanelLvl"},
      {"Set2Panel", "Set1BatteryPrice", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(keys::SetKeysForCanvasTag(c.tag).batteryPrice.name, c.canvasBatteryPrice);
    const keys::IntKey* battery = keys::BatteryLevelKeyForTag(c.tag);
    const keys::IntKey* panel = keys::PanelLevelKeyForTag(c.tag);
    // Null is turned into an empty string on both sides, so one comparison covers the found and
    // the not-found case without dereferencing null.
    EXPECT_EQ(battery ? battery->name : "", c.batteryLvl ? c.batteryLvl : "");
    EXPECT_EQ(panel ? panel->name : "", c.panelLvl ? c.panelLvl : "");
  }
  const keys::SetKeys& set2 = keys::SetKeysForCanvasTag("Set2Canvas");
  EXPECT_EQ(set2.batteryLvl.name, "Set2BatteryLvl");
  EXPECT_EQ(set2.panelLvl.name, "Set2PanelLvl");
  EXPECT_EQ(set2.pcPrice.name, "Set2PcPrice");
}

TEST(ProgressKeysTest, ReadsFollowTheStore) {
  PrefStore prefs;
  // The default of 4 appears only after a writer has stored it, so code that reads with Get
  // depends on the writers having run first.
  EXPECT_EQ(keys::Get(prefs, keys::kPlayerCapacity), 0) << "an absent key reads 0, not its default";
  EXPECT_EQ(keys::Get(prefs, keys::kTotalMoney), 0.0f);
  EXPECT_EQ(keys::GetOrDefault(prefs, keys::kEntryAnimDontPlay), 1);
  keys::Set(prefs, keys::kEntryAnimDontPlay, 0);
  // The stored 0 wins over the default of 1, so the fallback depends on the key being absent and
  // not on its value being zero.
  EXPECT_EQ(keys::GetOrDefault(prefs, keys::kEntryAnimDontPlay), 0);
  keys::Set(prefs, keys::kTotalMoney, 12.5f);
  EXPECT_EQ(prefs.GetFloat("TotalMoney"), 12.5f);
  // The array counts from 0 and the key names from 1, so index 2 is ShowPlat3.
  keys::Set(prefs, keys::kShowPlats[2], 3);
  EXPECT_EQ(prefs.GetInt("ShowPlat3"), 3);
}

}  // namespace
