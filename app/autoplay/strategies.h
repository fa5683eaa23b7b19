// Strategies: the order in which the bot spends its money. A purchase is a zone on the floor
// (by its tag) or a button of the upgrade panel up to a level ("Capacity@3"). The game is done
// when every zone is bought and every upgrade has reached the level that `FullGame` lists.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/autoplay/world_view.h"

namespace autoplay {

struct Purchase {
  bool zone = false;  // a zone on the floor, else an upgrade button
  std::string id;     // the zone's tag or the button's id
  int level = 0;      // buttons: the level (or helpers hired) this purchase reaches
  float price = 0;
  engine::Vec3 position{0, 0, 0};  // zones: where to stand
  std::string Label() const;       // "zone arm1", "upgrade Capacity to 3"
};

// The upgrade levels that count as having bought everything: the limited ones at their top,
// the unlimited ones (capacity, speed, helper capacity) at these levels.
struct UpgradeTarget {
  const char* id;
  int level;
};
const std::vector<UpgradeTarget>& FullGame();
inline constexpr int kZoneCount = 13;

// What is still to buy now as far as the view tells: zones on the floor and the next level of
// every upgrade the panel has shown below its target, each with its price.
std::vector<Purchase> OpenPurchases(const WorldView& view);
// True once all 13 zones are bought and every upgrade stands at its target.
bool EverythingBought(const WorldView& view, int zonesBought);

// How the player behaves besides spending: how fast he taps at a generator and when he goes
// charging (below `chargeLow` of a station's maximum; with nothing to carry, topping up below
// `topUp`).
struct Pace {
  double tapPeriod = 0.125;  // a quick human: eight taps a second
  float chargeLow = 0.3f;
  float topUp = 0.9f;
};

class Strategy {
 public:
  virtual ~Strategy() = default;
  virtual Pace pace() const { return {}; }
  // The purchase to save for next; none when nothing is left to buy.
  virtual const Purchase* Next(const std::vector<Purchase>& open) const = 0;
};

// "default": a hand-made order that puts income first (capacity, a helper, more arms, iron,
// diamond), then set 2, the platforms and the levels.
// "cheapest": always the cheapest purchase open.
// "casual": the default order played like a casual player: slow taps (two and a half a second),
// charging only a station that is nearly empty and never topping one up.
std::unique_ptr<Strategy> MakeStrategy(const std::string& name);
const std::vector<std::string>& StrategyNames();

}  // namespace autoplay
