// The game's balance: the numbers a designer tunes (zone and upgrade prices, how prices grow,
// upgrade steps and limits, starting capacities and speed, charge amounts and drains, earning
// amounts and intervals, the cutting time), declared as tuning entries with today's values as
// defaults. scenes/balance.json holds the same values; a run changes them with
// `--set NAME=VALUE`. Entries that are a stored key's default are read by the default writers.
#pragma once

#include "engine/core/engine.h"
#include "engine/scene/tuning.h"

namespace game::balance {

// Upgrades: each purchase multiplies its price by this; what one purchase adds.
extern const engine::TuningId kPriceGrowth;
extern const engine::TuningId kCapacityStep;
extern const engine::TuningId kSpeedStep;
extern const engine::TuningId kHelperCapacityStep;
// The limited upgrades' tops: a set's battery and panel computer level, helpers hired. The
// scene holds models and helpers for no more than the defaults.
extern const engine::TuningId kTopSetLevel;
extern const engine::TuningId kMaxHelpers;

// Charge: one arm cycle's cost, and what the player's arrival, every frame placed and every tap
// add at a generator.
extern const engine::TuningId kCycleCost;
extern const engine::TuningId kArrival;
extern const engine::TuningId kTrickle;
extern const engine::TuningId kTap;

// Earning at a show platform: the pulse period and the fixed pulse of the tutorial and default
// dummies.
extern const engine::TuningId kEarningPeriod;
extern const engine::TuningId kFixedPulse;

// What one welded element adds to a dummy: its one-off worth and its pulse, per item kind.
struct WorthIds {
  engine::TuningId dummy;
  engine::TuningId element;
};
extern const WorthIds kWoodWorth;
extern const WorthIds kIronWorth;
extern const WorthIds kDiamondWorth;

// The cutting arm's time at the slicer.
extern const engine::TuningId kCuttingSeconds;

inline engine::Tuning& Of(engine::Engine& e) {
  return e.Get<engine::Tuning>();
}
inline float Float(engine::Engine& e, engine::TuningId id) {
  return Of(e).Float(id);
}
inline int Int(engine::Engine& e, engine::TuningId id) {
  return Of(e).Int(id);
}

}  // namespace game::balance
