// The stored progress keys: every preference-store key the game reads or writes, with its type
// and default, and the default writers that the start-up components call. Key names are spelled
// here and nowhere else; callers use these constants.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/prefs/pref_store.h"

namespace engine {
class Tuning;
}

namespace game::keys {

// A key always holds one type; the typed key keeps readers and writers on that type.
struct IntKey {
  std::string_view name;
  int32_t defaultValue;
};

struct FloatKey {
  std::string_view name;
  float defaultValue;
};

// Either kind, for ordered walks over mixed keys.
struct StoredKey {
  enum class Type { Int, Float };
  constexpr StoredKey(IntKey k) : type(Type::Int), name(k.name), intDefault(k.defaultValue) {}
  constexpr StoredKey(FloatKey k) : type(Type::Float), name(k.name), floatDefault(k.defaultValue) {}
  Type type;
  std::string_view name;
  int32_t intDefault = 0;
  float floatDefault = 0;
};

// --- money and upgrades (defaults by EcoManager) ---------------------------------------------
inline constexpr FloatKey kTotalMoney{"TotalMoney", 0.0f};

inline constexpr IntKey kPlayerCapacity{"PlayerCapacity", 4};
inline constexpr IntKey kPlayerCapacityLvl{"PlayerCapacityLvl", 1};
inline constexpr FloatKey kPlayerCapacityPrice{"PlayerCapacityPrice", 500.0f};
inline constexpr IntKey kPlayerSpeed{"PlayerSpeed", 200};
inline constexpr IntKey kPlayerSpeedLvl{"PlayerSpeedLvl", 1};
inline constexpr FloatKey kPlayerSpeedPrice{"PlayerSpeedPrice", 1000.0f};
inline constexpr IntKey kHelperCapacity{"HelperCapacity", 1};
inline constexpr IntKey kHelperCapacityLvl{"HelperCapacityLvl", 1};
inline constexpr FloatKey kHelperCapacityPrice{"HelperCapacityPrice", 1000.0f};
inline constexpr IntKey kHelperPiece{"HelperPiece", 0};  // helpers hired: 0 to 3
inline constexpr FloatKey kHelperPiecePrice{"HelperPiecePrice", 1000.0f};

// --- the two production sets: battery and panel computer levels (0..2) and prices -----------
struct SetKeys {
  IntKey batteryLvl;
  IntKey panelLvl;
  FloatKey batteryPrice;
  FloatKey pcPrice;
};

inline constexpr SetKeys kSet1{{"Set1BatteryLvl", 0},
                               {"Set1PanelLvl", 0},
                               {"Set1BatteryPrice", 1000.0f},
                               {"Set1PcPrice", 1000.0f}};
inline constexpr SetKeys kSet2{{"Set2BatteryLvl", 0},
                               {"Set2PanelLvl", 0},
                               {"Set2BatteryPrice", 1000.0f},
                               {"Set2PcPrice", 1000.0f}};

// Tags that choose a set.
inline constexpr std::string_view kSet2CanvasTag = "Set2Canvas";
inline constexpr std::string_view kSet1BatteryTag = "Set1Battery";
inline constexpr std::string_view kSet2BatteryTag = "Set2Battery";
inline constexpr std::string_view kSet1PanelTag = "Set1Panel";
inline constexpr std::string_view kSet2PanelTag = "terspanel";

// The upgrade panel's set: "Set2Canvas" serves set 2, any other tag set 1.
const SetKeys& SetKeysForCanvasTag(std::string_view tag);
// The battery's level key by its tag; null for a tag that names no set.
const IntKey* BatteryLevelKeyForTag(std::string_view tag);
// The panel computer's level key by its tag; null for a tag that names no set.
const IntKey* PanelLevelKeyForTag(std::string_view tag);

// --- show platforms, start-up count, tutorial, settings, screens -----------------------------
inline constexpr IntKey kShowPlat1{"ShowPlat1", 0};
inline constexpr IntKey kShowPlat2{"ShowPlat2", 0};
inline constexpr IntKey kShowPlat3{"ShowPlat3", 0};
// Platform 1, 2, 3 in order: dummies delivered to each.
inline constexpr std::array<IntKey, 3> kShowPlats{kShowPlat1, kShowPlat2, kShowPlat3};

// Bought zones met at start-ups; logged, no behaviour depends on it.
inline constexpr IntKey kLevel{"level", 0};
// Dummies created so far; above 0 means the tutorial is over.
inline constexpr IntKey kTutorial{"Tutorial", 0};
inline constexpr IntKey kAudio{"Audio", 1};
inline constexpr IntKey kVibration{"Vibration", 1};
// Never written as a default: readers pass 1 as the fallback (GetOrDefault), so only the very
// first run skips the entry animation.
inline constexpr IntKey kEntryAnimDontPlay{"EntryAnimDontPlay", 1};

// --- purchase zones: the zone's tag selects its price, pay and fill keys ---------------------
struct ZoneKeys {
  std::string_view tag;
  FloatKey price;  // what the zone costs; never changes after its default
  FloatKey pay;    // paid in so far
  FloatKey fill;   // fraction shown on the fill image
};

namespace detail {
constexpr ZoneKeys Zone(std::string_view tag, std::string_view price, float cost,
                        std::string_view pay, std::string_view fill) {
  return {tag, {price, cost}, {pay, 0.0f}, {fill, 0.0f}};
}
}  // namespace detail

// Table order is the order in which every purchase zone writes the defaults. The two show
// platform zones' tags do not spell their keys ("show1plat" -> "showplat1...").
inline constexpr std::array<ZoneKeys, 13> kZones{
    detail::Zone("cnvsset2", "cnvsset2price", 5000, "cnvsset2pay", "cnvsset2fill"),
    detail::Zone("arm1", "arm1price", 1000, "arm1pay", "arm1fill"),
    detail::Zone("arm2", "arm2price", 2000, "arm2pay", "arm2fill"),
    detail::Zone("arm3", "arm3price", 1000, "arm3pay", "arm3fill"),
    detail::Zone("arm4", "arm4price", 2000, "arm4pay", "arm4fill"),
    detail::Zone("arm5", "arm5price", 1000, "arm5pay", "arm5fill"),
    detail::Zone("arm6", "arm6price", 2000, "arm6pay", "arm6fill"),
    detail::Zone("arm7", "arm7price", 1000, "arm7pay", "arm7fill"),
    detail::Zone("arm8", "arm8price", 2000, "arm8pay", "arm8fill"),
    detail::Zone("demir", "demirprice", 2000, "demirpay", "demirfill"),
    detail::Zone("diamond", "diamondprice", 3000, "diamondpay", "diamondfill"),
    detail::Zone("show1plat", "showplat1price", 3000, "showplat1pay", "showplat1fill"),
    detail::Zone("show2plat", "showplat2price", 3000, "showplat2pay", "showplat2fill"),
};

// The zone that a purchase zone's tag selects; null for a tag outside the table.
const ZoneKeys* FindZone(std::string_view tag);

// The 24 keys whose defaults EcoManager writes before its first frame, in its order.
// clang-format off
inline constexpr std::array<StoredKey, 24> kEcoManagerKeys{
    kLevel, kShowPlat1, kShowPlat2, kShowPlat3, kTotalMoney,
    kSet1.batteryLvl, kSet1.panelLvl, kSet2.batteryLvl, kSet2.panelLvl,
    kPlayerCapacity, kPlayerCapacityLvl, kPlayerSpeed, kPlayerSpeedLvl,
    kHelperCapacity, kHelperCapacityLvl, kHelperPiece,
    kSet1.batteryPrice, kSet2.batteryPrice, kSet1.pcPrice, kSet2.pcPrice,
    kPlayerCapacityPrice, kPlayerSpeedPrice, kHelperCapacityPrice, kHelperPiecePrice,
};
// clang-format on

// --- reading and writing ---------------------------------------------------------------------
// Reads as the store does: an absent key (or one holding the other type) reads 0.
int32_t Get(const engine::PrefStore& prefs, IntKey key);
float Get(const engine::PrefStore& prefs, FloatKey key);
// Reads with the key's default as the fallback (only "EntryAnimDontPlay" is read this way).
int32_t GetOrDefault(const engine::PrefStore& prefs, IntKey key);
void Set(engine::PrefStore& prefs, IntKey key, int32_t value);
void Set(engine::PrefStore& prefs, FloatKey key, float value);

// A key with its id in the store (PrefStore::Resolve), looked up on first use, for readers that
// run every frame or tick: Get, GetOrDefault and Set through it read and write exactly as with
// the key itself, without the search by name. One per component and key; the id is the engine's
// store's, which lives as long as its components.
template <class Key>
class ResolvedKey {
 public:
  constexpr explicit ResolvedKey(Key key) : key_(key) {}
  const Key& key() const { return key_; }
  engine::PrefStore::KeyId In(engine::PrefStore& prefs) {
    if (!resolved_) {
      id_ = prefs.Resolve(key_.name);
      resolved_ = true;
    }
    return id_;
  }

 private:
  Key key_;
  engine::PrefStore::KeyId id_;
  bool resolved_ = false;
};
int32_t Get(engine::PrefStore& prefs, ResolvedKey<IntKey>& key);
float Get(engine::PrefStore& prefs, ResolvedKey<FloatKey>& key);
int32_t GetOrDefault(engine::PrefStore& prefs, ResolvedKey<IntKey>& key);
void Set(engine::PrefStore& prefs, ResolvedKey<IntKey>& key, int32_t value);
void Set(engine::PrefStore& prefs, ResolvedKey<FloatKey>& key, float value);

// Writes the default only where the key is absent: a stored value is never overwritten,
// whatever it is. True when it wrote. The default is the balance's where an entry gives the
// key's default (prices, capacities, speed), else the key's own.
bool WriteDefault(engine::PrefStore& prefs, StoredKey key, const engine::Tuning* balance = nullptr);

// --- the default writers, grouped by the component that calls them ---------------------------
// EcoManager, before its first frame: the 24 keys of kEcoManagerKeys in order.
void WriteEcoManagerDefaults(engine::PrefStore& prefs, const engine::Tuning* balance = nullptr);
// Every purchase zone, before its first frame: price, pay and fill of all 13 zones in table
// order, whatever its own zone.
void WriteZoneDefaults(engine::PrefStore& prefs, const engine::Tuning* balance = nullptr);
// TutorialManager, before its first frame: "Tutorial".
void WriteTutorialDefaults(engine::PrefStore& prefs);
// SettingUIScript, at creation: "Audio" then "Vibration".
void WriteSettingsDefaults(engine::PrefStore& prefs);

}  // namespace game::keys
