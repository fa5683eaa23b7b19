// NavMeshAgent: walks its object over the navmesh to a destination, in a crowd that keeps
// agents apart. The crowd moves agents in stage 4, after every Update (docs/nav.md).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class NavMeshAgent final : public Component {
 public:
  float speed = 3.5f;          // m/s
  float angularSpeed = 120;    // deg/s, turning to face the direction of motion
  float acceleration = 8;      // m/s²
  float stoppingDistance = 0;  // m: the agent stops once this close to its destination
  float radius = 0.5f;         // m, for avoidance between agents
  float height = 2;            // m
  // Holds the agent where it is (braking at its acceleration) while keeping its destination.
  bool isStopped = false;
  // False: the crowd never moves this agent. It stands in the crowd wherever its object is
  // (moved by code or physics, say a character the player steers), with the velocity it moves
  // at, so that the other agents steer around it; it takes no destination.
  bool crowdMoves = true;
  // Written by the navigation after each crowd update; reading them is what code does.
  Vec3 destination{0, 0, 0};
  float remainingDistance = 0;  // m along the path; 0 without a destination
  Vec3 velocity{0, 0, 0};       // m/s, world

  // Walks to the navmesh point nearest to `target`. Asking again for the same point keeps the
  // current path (and, once arrived, the agent stays put), so calling it every frame is fine.
  void SetDestination(Vec3 target);
  void ResetPath();
  bool hasPath() const { return hasDestination_; }

  void OnEnable() override;
  void OnDisable() override;
  std::string Validate() const override;

  FL_COMPONENT(NavMeshAgent, Component,
               FL_FIELDS(speed, angularSpeed, acceleration, stoppingDistance, radius, height,
                         isStopped, crowdMoves, destination, remainingDistance, velocity),
               FL_OPS(ResetPath))

 private:
  friend class Navigation;
  bool hasDestination_ = false;
  bool requestPending_ = false;  // a new destination the crowd has not been given yet
  bool arrived_ = false;         // within stoppingDistance; the crowd target is released
};

}  // namespace engine
