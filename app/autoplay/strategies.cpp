// The bot's spending orders.
#include "app/autoplay/strategies.h"

#include <algorithm>
#include <stdexcept>

namespace autoplay {
namespace {

// An order entry without '@' is a zone's tag: "demir" is a zone, "Helpers@1" an upgrade.
bool IsZone(const std::string& id) {
  return id.find('@') == std::string::npos;
}

// "Capacity@3" -> ("Capacity", 3).
std::pair<std::string, int> SplitLevel(const std::string& id) {
  // The id must hold an '@' with a number behind it. Without one, `at + 1` wraps to 0 and
  // std::stoi gets the whole id, which throws for a name such as "demir". Find therefore asks
  // IsZone first.
  const auto at = id.find('@');
  return {id.substr(0, at), std::stoi(id.substr(at + 1))};
}

// The open purchase that an order entry asks for, or null when there is none at present. The
// pointer leads into `open`, so it is good only as long as that vector lives unchanged.
const Purchase* Find(const std::vector<Purchase>& open, const std::string& id) {
  if (IsZone(id)) {
    for (const Purchase& p : open)
      if (p.zone && p.id == id) return &p;
    return nullptr;
  }
  // The level is a ceiling, not an exact match. With Capacity at 1 the open purchase reaches 2, so
  // "Capacity@3" matches it, and matches again for 3. From then on the open purchase reaches 4,
  // the entry matches nothing and the order moves on.
  const auto [button, level] = SplitLevel(id);
  for (const Purchase& p : open)
    if (!p.zone && p.id == button && p.level <= level) return &p;
  return nullptr;
}

// Keeps no place in the order: each call walks it from the front, and what is bought drops out
// because `open` no longer holds it. An entry that is not open yet is passed over for a later one,
// and comes first again as soon as it opens.
class OrderedStrategy final : public Strategy {
 public:
  explicit OrderedStrategy(std::vector<std::string> order) : order_(std::move(order)) {}
  const Purchase* Next(const std::vector<Purchase>& open) const override {
    for (const std::string& id : order_)
      if (const Purchase* p = Find(open, id)) return p;
    // Whatever the order forgot, cheapest first.
    return open.empty() ? nullptr : &*std::min_element(open.begin(), open.end(), Cheaper);
  }
  // Equal prices are decided by label, so the choice does not depend on how `open` is sorted;
  // "upgrade ..." comes before "zone ...".
  static bool Cheaper(const Purchase& a, const Purchase& b) {
    return a.price != b.price ? a.price < b.price : a.Label() < b.Label();
  }

 private:
  std::vector<std::string> order_;
};

class CheapestFirst final : public Strategy {
 public:
  // The test for empty has to stay: min_element would return end(), which must not be
  // dereferenced.
  const Purchase* Next(const std::vector<Purchase>& open) const override {
    return open.empty() ? nullptr
                        : &*std::min_element(open.begin(), open.end(), OrderedStrategy::Cheaper);
  }
};

// Welding is the bottleneck early (one arm, a piece every 12 s), and a diamond piece is worth five
// wood ones: the second welding arm and the iron and diamond sites come first, then the third
// welding arm, helpers to carry, the cutting arms, the battery and panel levels, set 2.
const std::vector<std::string> kDefaultOrder{"Capacity@2",
                                             "demir",
                                             "arm3",
                                             "diamond",
                                             "arm4",
                                             "Helpers@1",
                                             "set1.Battery@1",
                                             "set1.Panel@1",
                                             "arm1",
                                             "Helpers@2",
                                             "arm2",
                                             "Capacity@3",
                                             "cnvsset2",
                                             "arm7",
                                             "arm5",
                                             "set2.Battery@1",
                                             "set2.Panel@1",
                                             "arm8",
                                             "arm6",
                                             "Helpers@3",
                                             "show1plat",
                                             "show2plat",
                                             "set1.Battery@2",
                                             "set1.Panel@2",
                                             "set2.Battery@2",
                                             "set2.Panel@2",
                                             "Speed@2",
                                             "HelperCapacity@2",
                                             "Capacity@4",
                                             "Speed@3",
                                             "HelperCapacity@3"};

// Buys exactly as the order it wraps would; the pace is what differs.
class Casual final : public Strategy {
 public:
  Casual(std::vector<std::string> order) : order_(std::move(order)) {}
  const Purchase* Next(const std::vector<Purchase>& open) const override {
    return order_.Next(open);
  }
  Pace pace() const override { return {.tapPeriod = 0.4, .chargeLow = 0.1f, .topUp = 0}; }

 private:
  OrderedStrategy order_;
};

}  // namespace

// Cheaper breaks ties with this text, so a new wording can change which of two equally priced
// purchases comes first.
std::string Purchase::Label() const {
  if (zone) return "zone " + id;
  return "upgrade " + id + " to " + std::to_string(level);
}

// The ids must be those WorldReader gives the panel's rows. Both OpenPurchases and
// EverythingBought go by this list, so a higher target here makes the bot buy longer and finish
// later.
const std::vector<UpgradeTarget>& FullGame() {
  static const std::vector<UpgradeTarget> targets{
      {"set1.Battery", 2}, {"set1.Panel", 2}, {"set2.Battery", 2}, {"set2.Panel", 2},
      {"Helpers", 3},      {"Capacity", 4},   {"Speed", 3},        {"HelperCapacity", 3}};
  return targets;
}

// A zone is priced at what remains to be paid, so a partly paid zone gets cheaper for Cheaper.
std::vector<Purchase> OpenPurchases(const WorldView& view) {
  std::vector<Purchase> open;
  for (const Zone& z : view.zones) open.push_back({true, z.tag, 0, z.remaining, z.position});
  for (const UpgradeTarget& t : FullGame()) {
    // A row the panel has not shown yet has no button and is left out. With a target of 4,
    // Capacity at 3 yields a purchase to 4, and at 4 yields none.
    const UpgradeButton* b = view.Button(t.id);
    if (!b || b->atTop || b->level >= t.level) continue;
    // Greyed out although the money then shown covered it: the game wants something else first
    // (helper capacity needs a helper).
    if (!b->interactable && b->moneySeen >= b->price) continue;
    open.push_back({false, t.id, b->level + 1, b->price, view.upgradeZone});
  }
  return open;
}

// The view lists just the zones whose price tags can be read now, so an empty list proves nothing
// without the count. A button not yet seen counts as not bought.
bool EverythingBought(const WorldView& view, int zonesBought) {
  if (zonesBought < kZoneCount || !view.zones.empty()) return false;
  for (const UpgradeTarget& t : FullGame()) {
    const UpgradeButton* b = view.Button(t.id);
    if (!b || b->level < t.level) return false;
  }
  return true;
}

// These are the names MakeStrategy accepts; a new strategy has to be entered in both.
const std::vector<std::string>& StrategyNames() {
  static const std::vector<std::string> names{"default", "cheapest", "casual"};
  return names;
}

std::unique_ptr<Strategy> MakeStrategy(const std::string& name) {
  if (name == "default") return std::make_unique<OrderedStrategy>(kDefaultOrder);
  if (name == "cheapest") return std::make_unique<CheapestFirst>();
  if (name == "casual") return std::make_unique<Casual>(kDefaultOrder);
  throw std::invalid_argument("unknown strategy " + name);
}

}  // namespace autoplay
