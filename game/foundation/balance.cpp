// The declared balance entries. Stored keys' defaults (prices, capacities, speed) keep their
// values in progress_keys.h; the entries here name the key, so the file can change them.
#include "game/foundation/balance.h"

#include "game/foundation/progress_keys.h"

namespace game::balance {
namespace {

// A 32-bit float holds whole numbers exactly up to 16,777,216, so a whole price up to this bound
// loses nothing when it is read as a float.
constexpr double kMaxPrice = 1e7;
constexpr double kMaxWorth = 1e6;

// Declares an entry that belongs to no stored key: the initializer stops after `whole`, so no
// multiple and no key name are given.
engine::TuningId Declare(std::string_view name, double value, double min, double max,
                         bool whole = false) {
  return engine::DeclareTuning({name, value, min, max, whole});
}

// A stored key's default: its value comes from the key's table.
engine::TuningId DeclareStored(std::string_view name, keys::FloatKey key, double min, double max,
                               double multipleOf = 0) {
  // `whole` is fixed to true here, and the key's name goes along to tie the entry to its stored
  // key.
  return engine::DeclareTuning({name, key.defaultValue, min, max, true, multipleOf, key.name});
}
engine::TuningId DeclareStored(std::string_view name, keys::IntKey key, double min, double max) {
  // The cast is required: inside braces, C++ rejects the narrowing from a run-time int to double.
  return engine::DeclareTuning(
      {name, static_cast<double>(key.defaultValue), min, max, true, 0, key.name});
}

// The zones by the names a designer reads; every price is a whole number of notes.
struct ZoneName {
  std::string_view entry;
  // The stored name of the zone, which can differ from the entry's: "zones.iron.price" belongs to
  // "demir".
  std::string_view tag;
};
constexpr ZoneName kZoneNames[] = {
    {"zones.set2.price", "cnvsset2"},       {"zones.arm1.price", "arm1"},
    {"zones.arm2.price", "arm2"},           {"zones.arm3.price", "arm3"},
    {"zones.arm4.price", "arm4"},           {"zones.arm5.price", "arm5"},
    {"zones.arm6.price", "arm6"},           {"zones.arm7.price", "arm7"},
    {"zones.arm8.price", "arm8"},           {"zones.iron.price", "demir"},
    {"zones.diamond.price", "diamond"},     {"zones.platform1.price", "show1plat"},
    {"zones.platform2.price", "show2plat"},
};
constexpr double kNote = 10;

bool DeclareZones() {
  // The lookup result is dereferenced at once, so every tag in the table must be one that FindZone
  // knows. kNote serves as both minimum and multiple: 10, 20 and 30 fit, 15 does not.
  for (const ZoneName& z : kZoneNames)
    DeclareStored(z.entry, keys::FindZone(z.tag)->price, kNote, kMaxPrice, kNote);
  return true;
}
// Exists only so that its initializer runs the loop during static initialization; nothing reads
// the value.
[[maybe_unused]] const bool kZonesDeclared = DeclareZones();

[[maybe_unused]] const engine::TuningId kUpgradePrices[] = {
    DeclareStored("upgrades.capacity.price", keys::kPlayerCapacityPrice, 1, kMaxPrice),
    DeclareStored("upgrades.speed.price", keys::kPlayerSpeedPrice, 1, kMaxPrice),
    DeclareStored("upgrades.helperCapacity.price", keys::kHelperCapacityPrice, 1, kMaxPrice),
    DeclareStored("upgrades.helpers.price", keys::kHelperPiecePrice, 1, kMaxPrice),
    DeclareStored("upgrades.set1Battery.price", keys::kSet1.batteryPrice, 1, kMaxPrice),
    DeclareStored("upgrades.set1Panel.price", keys::kSet1.pcPrice, 1, kMaxPrice),
    DeclareStored("upgrades.set2Battery.price", keys::kSet2.batteryPrice, 1, kMaxPrice),
    DeclareStored("upgrades.set2Panel.price", keys::kSet2.pcPrice, 1, kMaxPrice),
};
[[maybe_unused]] const engine::TuningId kStarts[] = {
    DeclareStored("player.capacity", keys::kPlayerCapacity, 1, 100),
    DeclareStored("player.speed", keys::kPlayerSpeed, 1, 2000),
    DeclareStored("helpers.capacity", keys::kHelperCapacity, 1, 100),
};

}  // namespace

// At the default a price of 100 becomes 200, then 400. The minimum of 1 keeps a purchase from
// lowering the price.
const engine::TuningId kPriceGrowth = Declare("upgrades.priceGrowth", 2, 1, 10);
const engine::TuningId kCapacityStep = Declare("upgrades.capacity.step", 1, 0, 20, true);
const engine::TuningId kSpeedStep = Declare("upgrades.speed.step", 20, 0, 500, true);
const engine::TuningId kHelperCapacityStep =
    Declare("upgrades.helperCapacity.step", 1, 0, 20, true);
// The default is also the maximum, so tuning can lower this limit but not raise it; the same holds
// for kMaxHelpers.
const engine::TuningId kTopSetLevel = Declare("upgrades.setLevel.max", 2, 0, 2, true);
const engine::TuningId kMaxHelpers = Declare("upgrades.helpers.max", 3, 0, 3, true);

const engine::TuningId kCycleCost = Declare("charge.cycleCost", 0.2, 0, 4);
const engine::TuningId kArrival = Declare("charge.arrival", 0.03, 0, 4);
// Added per frame, not per second: at the defaults 400 frames, or 10 taps of 0.02, make up one
// cycle's cost of 0.2.
const engine::TuningId kTrickle = Declare("charge.perFrame", 0.0005, 0, 4);
const engine::TuningId kTap = Declare("charge.perTap", 0.02, 0, 4);

// The minimum of 0.5 keeps the period above zero.
const engine::TuningId kEarningPeriod = Declare("earning.periodSeconds", 10, 0.5, 600);
const engine::TuningId kFixedPulse = Declare("earning.fixedPulse", 16, 0, kMaxWorth, true);

// The order follows WorthIds: the one-off worth first, then the pulse, which lands in the member
// called `element`.
const WorthIds kWoodWorth{Declare("worth.wood.dummy", 20, 0, kMaxWorth, true),
                          Declare("worth.wood.pulse", 1, 0, kMaxWorth, true)};
const WorthIds kIronWorth{Declare("worth.iron.dummy", 50, 0, kMaxWorth, true),
                          Declare("worth.iron.pulse", 2, 0, kMaxWorth, true)};
const WorthIds kDiamondWorth{Declare("worth.diamond.dummy", 100, 0, kMaxWorth, true),
                             Declare("worth.diamond.pulse", 3, 0, kMaxWorth, true)};

const engine::TuningId kCuttingSeconds = Declare("arms.cutting.seconds", 8, 0.1, 600);

}  // namespace game::balance
