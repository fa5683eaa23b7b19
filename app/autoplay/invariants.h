// Invariants: what must hold in every frame of a game, checked by the bot as it plays.
//   items     every pooled item is in exactly one place: in its pool (inactive), or active
//             under a resource area, a back (player or helper), a pile, an arm's hand, a
//             conveyor, a basket, or a dummy; and no item is on two backs at once
//   money     the total moves only by pickups collected, notes paid into zones and upgrade
//             prices paid; the display's reset of a negative total to 0 is accepted only for
//             the last note of a payment (less than one note short), kept apart
//   places    no active item lies under the floor, or farther from the pile, basket or
//             resource area it belongs to than kStationReach
//   growth    no pile holds more than kPileBound items and the scene no more than kObjectBound
//             objects (an unbounded growth is a leak a long game pays for)
//   numbers   no money, charge or position is NaN or infinite
//   baskets   no basket stays locked for longer than kLockSeconds without a welding arm busy
//             with it
//   stuck     the player never pushes for longer than kStuckSeconds without getting anywhere
// A broken invariant is reported with its frame, once per episode.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/autoplay/world_view.h"
#include "engine/core/handle.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
namespace game {
class Money;
}

namespace autoplay {

struct Violation {
  std::string rule;
  double time;
  uint64_t frame;
  std::string detail;
};

struct MoneyLedger {
  double collected = 0;     // pickups the player walked over
  double paidZones = 0;     // notes paid into purchase zones
  double paidUpgrades = 0;  // upgrade prices
  double resetToZero = 0;   // what the display's reset of a negative total added
  double pulses = 0;        // of the collected: the show platforms' recurring pulses
};

class Invariants {
 public:
  static constexpr double kLockSeconds = 5;
  static constexpr double kStuckSeconds = 4;
  static constexpr int kItemCheckEvery = 10;  // frames between the (costlier) item and NaN sweeps
  static constexpr float kFloorY = -0.5f;     // an item this low has fallen through the floor
  static constexpr float kStationReach =
      10;  // metres from its station's origin, flat: a pile spreads
  static constexpr int kPileBound = 250;
  static constexpr int kObjectBound = 20000;

  explicit Invariants(engine::Engine& engine);
  // After every frame. `pushing` says the bot's finger steers the joystick. The view gives what
  // the bot saw (its position, the piles and pickups); money, charges and items are read from
  // the engine, as a referee reads them.
  void Check(engine::Engine& engine, const WorldView& view, bool pushing);

  const std::vector<Violation>& violations() const { return violations_; }
  const MoneyLedger& ledger() const { return ledger_; }
  int itemsTracked() const { return itemsTracked_; }
  int largestPile() const { return largestPile_; }
  int mostObjects() const { return mostObjects_; }

 private:
  void Report(const std::string& rule, const engine::Engine& engine, std::string detail);
  void CheckMoney(engine::Engine& engine, const WorldView& view);
  void CheckItems(engine::Engine& engine, const std::vector<const engine::GameObject*>& items,
                  size_t objects);
  // Positions only on sweep frames (`all` not null: every object of the scene).
  void CheckNumbers(engine::Engine& engine, const WorldView& view,
                    const std::vector<const engine::GameObject*>* all);
  void CheckPlace(const engine::Engine& engine, const engine::GameObject& item, const char* place);
  void CheckPiles(const engine::Engine& engine, const WorldView& view);
  void CheckObjectCount(const engine::Engine& engine, size_t objects);
  void CheckBaskets(engine::Engine& engine);
  void CheckStuck(engine::Engine& engine, const WorldView& view, bool pushing);
  void RememberPickups(const WorldView& view);
  double ZonePaid(const engine::Engine& engine) const;
  double UpgradePrices(const engine::Engine& engine) const;

  std::vector<Violation> violations_;
  std::map<std::string, int> reported_;  // per rule and subject: reported in this episode
  MoneyLedger ledger_;
  double money_ = 0;
  double zonePaid_ = 0;
  double upgradePrices_ = 0;
  struct Uncollected {
    engine::Ref<game::Money> money;
    int value;
    bool pulse;  // a platform's recurring pickup, not a sale's big one
  };
  std::vector<Uncollected> pickups_;        // uncollected last frame
  std::map<uint64_t, double> lockedSince_;  // by object key (object_keys.h)
  engine::Vec3 pushFrom_{0, 0, 0};
  double pushSince_ = -1;
  int itemsTracked_ = 0;
  int largestPile_ = 0;
  int mostObjects_ = 0;
};

}  // namespace autoplay
