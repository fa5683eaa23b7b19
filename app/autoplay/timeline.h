// Timeline: the milestones of a game as the bot plays it (tutorial done, first money, each
// zone and upgrade bought, helpers hired, set 2 opened, everything bought) and samples of the
// economy over time (money, income per minute, items carried out of the resource areas per
// kind).
#pragma once

#include <array>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/autoplay/invariants.h"
#include "app/autoplay/world_view.h"  // kItemKinds

namespace engine {
class Engine;
}

namespace autoplay {

struct Milestone {
  double time;
  std::string kind;  // "tutorial", "first-money", "zone", "upgrade", "helper", "set2", "everything"
  std::string what;
  double money;  // the total just after it
};

struct Sample {
  double time;
  double money;
  double incomePerMinute;  // pickups collected over the last minute
  std::array<int, kItemKinds> produced;
  double collected = 0;  // money picked up so far
  std::string saving;    // what the bot was saving for ("" for nothing)
};

class Timeline {
 public:
  static constexpr double kSampleSeconds = 5;

  // A store that already holds progress counts its bought zones and its levels as the start.
  // It judges the game rather than plays it: it reads the store, not the bot's WorldView.
  explicit Timeline(const engine::Engine& engine);
  void Observe(engine::Engine& engine, const MoneyLedger& ledger);
  void MarkEverything(double time, double money);
  // What the bot saves for now; the next sample records it.
  void NoteSaving(std::string label) { saving_ = std::move(label); }

  const std::vector<Milestone>& milestones() const { return milestones_; }
  const std::vector<Sample>& samples() const { return samples_; }
  int zonesBought() const { return zonesBought_; }
  int upgradesBought() const { return upgradesBought_; }
  const std::array<int, kItemKinds>& produced() const { return produced_; }
  bool has(const std::string& kind) const;

 private:
  void Add(double time, std::string kind, std::string what, double money);
  void CountCarried(engine::Engine& engine);

  std::vector<Milestone> milestones_;
  std::vector<Sample> samples_;
  std::map<std::string, int> levels_;
  std::set<std::string> zonesLeft_;
  int zonesBought_ = 0;
  int upgradesBought_ = 0;
  std::array<int, kItemKinds> produced_{};
  std::map<uint64_t, std::set<uint64_t>> backs_;       // carrier -> items on it last frame, by key
  std::deque<std::pair<double, double>> collectedAt_;  // (time, collected so far)
  double nextSample_ = 0;
  std::string saving_;
};

}  // namespace autoplay
