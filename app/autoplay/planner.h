// Planner: the bot's mind. Each frame it looks at the WorldView, keeps or picks a goal (press
// start, charge a battery or panel computer whose gauge runs low, look at the upgrade panel it
// has not seen or not seen since a set opened, buy what the strategy saves for, carry the stack
// to a pile, pick up money, fill the stack at the best resource area) and moves the
// finger for it: walking by the Navigator, standing still where the game wants a dwell, tapping
// where the game wants taps. A goal that makes no progress for a while is dropped and the next
// choice avoids it for a time.
#pragma once

#include <map>
#include <string>

#include "app/autoplay/navigator.h"
#include "app/autoplay/strategies.h"
#include "app/autoplay/touch_driver.h"
#include "app/autoplay/world_view.h"

namespace autoplay {

struct Goal {
  enum class Kind { None, Start, Charge, Look, Buy, Upgrade, Unload, Collect, Gather };
  Kind kind = Kind::None;
  std::string key;  // what it is about: a charger's name, a zone tag, a button id, ...
  engine::Vec3 target{0, 0, 0};
  float reach = 0.4f;      // the player stands this near the target
  double since = 0;        // when it was picked
  double progressAt = 0;   // when it last moved forward
  float progressMark = 0;  // what progress is measured by (gauge, carried items, money ...)
  int level = 0;           // Upgrade: the level the button should reach
  std::string Describe() const;
};

class Planner {
 public:
  static constexpr int kPileBacklog = 8;       // a pile holding this many items needs no more yet
  static constexpr double kStallSeconds = 8;   // no progress for this long drops a goal
  static constexpr double kAvoidSeconds = 20;  // a dropped goal is not picked again for this long
  static constexpr double kStackPatience =
      3;                                      // a stack not growing this long is as full as it gets
  static constexpr float kGaugeFull = 0.98f;  // a gauge this full looks full

  Planner(const Strategy& strategy, TouchDriver& finger) : strategy_(strategy), finger_(finger) {}

  void Act(engine::Engine& engine, const WorldView& view);
  const Goal& goal() const { return goal_; }
  int goalsDropped() const { return dropped_; }
  int detours() const { return nav_.detours(); }
  const Purchase* saving() const { return saving_.id.empty() ? nullptr : &saving_; }

 private:
  Goal Choose(const WorldView& view) const;
  bool Avoided(const std::string& key, double now) const;
  bool Done(const WorldView& view) const;
  float Progress(const WorldView& view) const;
  void Pursue(engine::Engine& engine, const WorldView& view);
  void TapIfDue(const WorldView& view, engine::Vec2 point);

  const Strategy& strategy_;
  TouchDriver& finger_;
  Navigator nav_;
  Goal goal_;
  Purchase saving_;
  double lastTap_ = -1e9;
  std::map<std::string, double> avoidUntil_;
  int dropped_ = 0;
};

}  // namespace autoplay
