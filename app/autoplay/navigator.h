// Navigator: walks the player along the navigation mesh to a goal. It asks the mesh for the
// corners of the shortest path, pushes the joystick towards the next corner, asks again every
// few seconds, and notices when the player stops moving while it pushes; a stuck player gets a
// sideways detour and a fresh path.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace autoplay {

class Navigator {
 public:
  static constexpr float kCornerReach = 0.6f;  // a corner this near counts as passed
  static constexpr double kRepathSeconds = 2.0;
  static constexpr double kStuckSeconds = 1.5;  // pushing without 0.5 m of progress
  static constexpr double kDetourSeconds = 0.8;

  // The push (screen direction, length 1) that brings the player towards `goal`; zero once he
  // is within `reach` of it.
  engine::Vec2 Steer(engine::Engine& engine, engine::Vec3 player, engine::Vec3 goal, float reach);
  void Reset();
  int detours() const { return detours_; }

 private:
  void Repath(engine::Engine& engine, engine::Vec3 player, engine::Vec3 goal, double now);
  bool Stuck(engine::Vec3 player, double now);

  std::vector<engine::Vec3> corners_;
  size_t next_ = 0;
  engine::Vec3 goal_{1e9f, 0, 0};
  double pathTime_ = -1e9;
  engine::Vec3 progressFrom_{0, 0, 0};
  double progressTime_ = 0;
  bool fresh_ = true;  // the next call starts measuring progress
  double detourUntil_ = -1;
  engine::Vec2 detour_{0, 0};
  int detours_ = 0;
};

// The horizontal distance between two points.
float Flat(engine::Vec3 a, engine::Vec3 b);

}  // namespace autoplay
