// The bot's goals: choosing one, pursuing it, knowing when it is done or going nowhere.
#include "app/autoplay/planner.h"

#include <algorithm>
#include <limits>

#include "app/autoplay/object_keys.h"
#include "engine/core/engine.h"

namespace autoplay {
namespace {

// Every frame Act settles which purchase to save for, keeps, drops or replaces the goal, and lets
// Pursue turn it into walking or taps. Choose is a ladder where the first match wins, while Done
// and Progress judge the running goal from the view. The saved purchase has to be settled before
// Choose, which reads it. Avoid times outlive the goals that set them, so a dropped goal stays out
// of later choices for a while.
constexpr engine::Vec2 kChargeTap{0.5f,
                                  0.31f};  // a share of the screen: open floor, no button there
constexpr double kUpgradeTapPeriod = 0.5;  // one purchase shows before the next tap
constexpr float kStandReach = 0.4f;

const ChargeStation* Charger(const WorldView& v, const std::string& name) {
  for (const ChargeStation& c : v.chargers)
    if (c.name == name) return &c;
  return nullptr;
}

const Zone* ZoneByTag(const WorldView& v, const std::string& tag) {
  for (const Zone& z : v.zones)
    if (z.tag == tag) return &z;
  return nullptr;
}

bool HasPickup(const WorldView& v, const std::string& key) {
  for (const Pickup& p : v.pickups)
    if (ObjectKeyText(*p.object) == key) return true;
  return false;
}

Goal Make(Goal::Kind kind, std::string key, engine::Vec3 target, float reach) {
  Goal g;
  g.kind = kind;
  g.key = std::move(key);
  g.target = target;
  g.reach = reach;
  return g;
}

}  // namespace

std::string Goal::Describe() const {
  switch (kind) {
    case Kind::None:
      return "idle";
    case Kind::Start:
      return "start";
    case Kind::Charge:
      return "charge " + key;
    case Kind::Look:
      return "look at the upgrade panel";
    case Kind::Buy:
      return "buy " + key;
    case Kind::Upgrade:
      return "upgrade " + key;
    case Kind::Unload:
      return "unload";
    case Kind::Collect:
      return "collect money";
    case Kind::Gather:
      return "gather " + key;
  }
  return "?";
}

// Entries are never erased; they lapse by time. A goal dropped at 100 s is avoided until 120 s and
// is free again at exactly 120.
bool Planner::Avoided(const std::string& key, double now) const {
  auto it = avoidUntil_.find(key);
  return it != avoidUntil_.end() && now < it->second;
}

// The order of the tests is the priority. The result carries no times or progress mark; Act fills
// those in.
Goal Planner::Choose(const WorldView& v) const {
  const double now = v.time;
  const Pace pace = strategy_.pace();
  if (v.startScreen) return Make(Goal::Kind::Start, "start", v.player, 0);

  const ChargeStation* low = nullptr;
  for (const ChargeStation& c : v.chargers) {
    // The emptiest gauge under the limit wins, and on a tie the one listed first.
    if (c.fill >= pace.chargeLow || Avoided(c.name, now)) continue;
    if (!low || c.fill < low->fill) low = &c;
  }
  if (low) return Make(Goal::Kind::Charge, low->name, low->generator, 0.3f);

  // Prices are learnt off the panel: with money to spend, go and read them.
  if (v.panelOutdated && v.hasUpgradeZone && v.money > 0 && !Avoided("panel", now))
    return Make(Goal::Kind::Look, "panel", v.upgradeZone, kStandReach);

  // A zone is bought by standing on it, an upgrade by tapping at the panel, so the goal also
  // stores the level at which to stop.
  if (const Purchase* next = saving(); next && v.money >= next->price) {
    if (next->zone) return Make(Goal::Kind::Buy, next->id, next->position, kStandReach);
    Goal g = Make(Goal::Kind::Upgrade, next->id, v.upgradeZone, kStandReach);
    g.level = next->level;
    return g;
  }

  if (v.carried > 0) {
    const Pile* best = nullptr;
    for (const Pile& p : v.piles) {
      if (!p.working) continue;
      // The pile with the fewest items wins and distance only breaks ties: 3 items far away beat 5
      // items close by.
      if (!best || p.items < best->items ||
          (p.items == best->items && Flat(p.position, v.player) < Flat(best->position, v.player)))
        best = &p;
    }
    if (best && !Avoided("pile", now))
      return Make(Goal::Kind::Unload, "pile", best->position, kStandReach);
  }

  const Pickup* nearest = nullptr;
  for (const Pickup& p : v.pickups)
    if (!nearest || Flat(p.position, v.player) < Flat(nearest->position, v.player)) nearest = &p;
  if (nearest) {
    std::string key = ObjectKeyText(*nearest->object);
    if (!Avoided(key, now)) return Make(Goal::Kind::Collect, key, nearest->position, 0.2f);
  }

  // Piles that all hold a backlog need no more items for now: top up a station instead.
  bool backlog = !v.piles.empty();
  // Only a working pile under the limit calls for items. Working piles of 8 and 12 count as a
  // backlog; 7 and 12 do not.
  for (const Pile& p : v.piles)
    if (p.working && p.items < kPileBacklog) backlog = false;
  if (backlog) {
    for (const ChargeStation& c : v.chargers)
      if (c.fill < pace.topUp && !Avoided(c.name, now))
        return Make(Goal::Kind::Charge, c.name, c.generator, 0.3f);
    return {};
  }

  if (!v.backFull) {
    const ResourceArea* best = nullptr;
    for (const ResourceArea& a : v.areas) {
      if (Avoided(ItemKindName(a.kind), now)) continue;
      // The kind with the higher enum value wins, whatever the distance.
      if (!best || a.kind > best->kind) best = &a;
    }
    if (best)
      return Make(Goal::Kind::Gather, ItemKindName(best->kind), best->position, kStandReach);
  }
  return {};
}

// A charger, zone or button that has left the view counts as done, so its goal ends at once
// instead of waiting for the stall timer.
bool Planner::Done(const WorldView& v) const {
  switch (goal_.kind) {
    case Goal::Kind::None:
      return true;
    case Goal::Kind::Start:
      return !v.startScreen;
    case Goal::Kind::Charge: {
      const ChargeStation* c = Charger(v, goal_.key);
      return !c || c->fill >= kGaugeFull;
    }
    case Goal::Kind::Look:
      return !v.panelOutdated;
    case Goal::Kind::Buy:
      return !ZoneByTag(v, goal_.key) || !(v.money > 0);
    case Goal::Kind::Upgrade: {
      const UpgradeButton* b = v.Button(goal_.key);
      return !b || b->level >= goal_.level || v.money < b->price;
    }
    case Goal::Kind::Unload:
      return v.carried == 0;
    case Goal::Kind::Collect:
      return !HasPickup(v, goal_.key);
    case Goal::Kind::Gather:
      return v.backFull;
  }
  return true;
}

// Grows while the goal moves forward: nearer the target while walking, then the goal's own
// measure while standing there.
float Planner::Progress(const WorldView& v) const {
  // Negative distance, so 3 m away gives -3 and 2 m gives -2. The other terms are weighted to
  // outgrow small steps: a gauge rising by 0.01 adds 10.
  const float near = -Flat(v.player, goal_.target);
  switch (goal_.kind) {
    case Goal::Kind::Charge: {
      const ChargeStation* c = Charger(v, goal_.key);
      return near + (c ? 1000 * c->fill : 0) + (c && c->placed ? 100 : 0);
    }
    case Goal::Kind::Buy:
      // Paying lowers the money and so raises the progress.
      return near - v.money;
    case Goal::Kind::Upgrade: {
      const UpgradeButton* b = v.Button(goal_.key);
      return near + (b ? 1000.0f * static_cast<float>(b->level) : 0) +
             (v.upgradePanelOpen ? 100 : 0);
    }
    case Goal::Kind::Unload:
      return near - 100.0f * static_cast<float>(v.carried);
    case Goal::Kind::Gather:
      return near + 100.0f * static_cast<float>(v.carried);
    default:
      return near;
  }
}

void Planner::TapIfDue(const WorldView& v, engine::Vec2 point) {
  const double period =
      goal_.kind == Goal::Kind::Upgrade ? kUpgradeTapPeriod : strategy_.pace().tapPeriod;
  // The small tolerance keeps rounding in the frame times from delaying a due tap by a frame.
  if (v.time - lastTap_ < period - 1e-9) return;
  // The time moves on only when the finger accepts the tap; otherwise the next frame tries again.
  if (finger_.Tap(point)) lastTap_ = v.time;
}

void Planner::Pursue(engine::Engine& engine, const WorldView& v) {
  if (goal_.kind == Goal::Kind::None) {
    finger_.Release();
    return;
  }
  if (goal_.kind == Goal::Kind::Start) {
    TapIfDue(v, v.startButton.size.x > 0 ? v.startButton.center() : finger_.OnScreen({0.5f, 0.5f}));
    return;
  }
  const engine::Vec2 push = nav_.Steer(engine, v.player, goal_.target, goal_.reach);
  // Steer returns an exact zero within reach, so comparing floats for equality works here.
  const bool arrived = push == engine::Vec2(0, 0);
  if (goal_.kind == Goal::Kind::Charge) {
    const ChargeStation* c = Charger(v, goal_.key);
    // Once the item is placed, tapping takes over from walking, even if the player has not
    // arrived.
    if (c && c->placed) {
      TapIfDue(v, finger_.OnScreen(kChargeTap));
      return;
    }
  }
  if (!arrived) {
    finger_.Steer(push, v.joystickRadiusPixels);
    return;
  }
  // The joystick is let go first, as the goals reached here need the player to stand still. Buy,
  // Unload and Gather need nothing more.
  finger_.Release();
  if (goal_.kind == Goal::Kind::Upgrade && v.upgradePanelOpen) {
    const UpgradeButton* b = v.Button(goal_.key);
    if (b && b->interactable && b->screen.size.x > 0) TapIfDue(v, b->screen.center());
  }
}

void Planner::Act(engine::Engine& engine, const WorldView& v) {
  // Cleared first, because the strategy may pick nothing. The pick is copied, so it outlives the
  // local list.
  saving_ = {};
  // A purchase that went nowhere a moment ago is left out, so that the strategy saves for the
  // next one meanwhile.
  std::vector<Purchase> open = OpenPurchases(v);
  std::erase_if(open, [&](const Purchase& p) { return Avoided(p.Label(), v.time); });
  if (const Purchase* next = strategy_.Next(open)) saving_ = *next;

  if (goal_.kind != Goal::Kind::None && !Done(v)) {
    const float p = Progress(v);
    // The mark only rises, so pacing to and fro earns nothing. From a mark of -5.00, reaching
    // -4.97 is too little and -4.94 restarts the stall timer.
    if (p > goal_.progressMark + 0.05f) {
      goal_.progressMark = p;
      goal_.progressAt = v.time;
    } else if (goal_.kind == Goal::Kind::Gather && v.carried > 0 &&
               v.time - goal_.progressAt > kStackPatience) {
      // The stack stopped growing short of its MAX label (a helper's turn at the area): the
      // player takes what he carries.
      goal_ = {};
    } else if (v.time - goal_.progressAt > kStallSeconds) {
      // Going nowhere: try something else and leave this one alone for a while.
      const std::string key = goal_.kind == Goal::Kind::Buy || goal_.kind == Goal::Kind::Upgrade
                                  ? saving_.Label()
                                  : goal_.key;
      // Purchases are stored under their label, the same key the filter at the top of Act looks
      // up.
      avoidUntil_[key] = v.time + kAvoidSeconds;
      ++dropped_;
      goal_ = {};
    }
  } else {
    goal_ = {};
  }
  if (goal_.kind == Goal::Kind::None) {
    // This runs in the same frame in which the old goal ended, so no frame is lost between goals.
    goal_ = Choose(v);
    goal_.since = goal_.progressAt = v.time;
    // The mark starts at the present progress, so only gains made from here on count.
    goal_.progressMark = goal_.kind == Goal::Kind::None ? 0 : Progress(v);
    // Drops the old goal's path and detour, and restarts the measuring of progress.
    nav_.Reset();
  }
  Pursue(engine, v);
}

}  // namespace autoplay
