// Path following on the navigation mesh.
#include "app/autoplay/navigator.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/nav/navigation.h"

namespace autoplay {
namespace {

constexpr float kMeshSearch = 3.0f;  // how far off the mesh an end may lie

engine::Vec2 Towards(engine::Vec3 from, engine::Vec3 to) {
  engine::Vec2 d(to.x - from.x, to.z - from.z);  // +Z is up on the screen
  const float len = glm::length(d);
  return len > 1e-5f ? d / len : engine::Vec2(0, 0);
}

}  // namespace

float Flat(engine::Vec3 a, engine::Vec3 b) {
  return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

void Navigator::Reset() {
  corners_.clear();
  next_ = 0;
  goal_ = {1e9f, 0, 0};
  detourUntil_ = -1;
  fresh_ = true;
}

void Navigator::Repath(engine::Engine& engine, engine::Vec3 player, engine::Vec3 goal, double now) {
  goal_ = goal;
  pathTime_ = now;
  next_ = 0;
  if (!engine.Get<engine::Navigation>().FindPath(player, goal, kMeshSearch, corners_))
    corners_.clear();
  // Inside a machine's trigger or at a goal off the mesh, the straight line is all there is.
  if (corners_.empty()) corners_.push_back(goal);
  // The mesh keeps away from walls by the agent radius; the real goal may lie closer.
  if (Flat(corners_.back(), goal) > 0.05f) corners_.push_back(goal);
}

bool Navigator::Stuck(engine::Vec3 player, double now) {
  if (Flat(player, progressFrom_) > 0.5f) {
    progressFrom_ = player;
    progressTime_ = now;
    return false;
  }
  return now - progressTime_ > kStuckSeconds;
}

engine::Vec2 Navigator::Steer(engine::Engine& engine, engine::Vec3 player, engine::Vec3 goal,
                              float reach) {
  const double now = engine.time().frameTime;
  if (fresh_) {
    fresh_ = false;
    progressFrom_ = player;
    progressTime_ = now;
  }
  if (Flat(player, goal) <= reach) {
    progressFrom_ = player;
    progressTime_ = now;
    return {0, 0};
  }
  if (now < detourUntil_) return detour_;
  if (Stuck(player, now)) {
    // Sideways to the way it was going, alternating sides, then a new path from where it is.
    const engine::Vec2 ahead = Towards(player, next_ < corners_.size() ? corners_[next_] : goal);
    detour_ =
        (detours_ % 2 == 0) ? engine::Vec2(-ahead.y, ahead.x) : engine::Vec2(ahead.y, -ahead.x);
    if (glm::length(detour_) < 0.5f) detour_ = {1, 0};
    ++detours_;
    detourUntil_ = now + kDetourSeconds;
    progressFrom_ = player;
    progressTime_ = now;
    pathTime_ = -1e9;
    return detour_;
  }
  if (Flat(goal, goal_) > 0.1f || now - pathTime_ > kRepathSeconds)
    Repath(engine, player, goal, now);
  while (next_ + 1 < corners_.size() && Flat(player, corners_[next_]) < kCornerReach) ++next_;
  return Towards(player, corners_[next_]);
}

}  // namespace autoplay
