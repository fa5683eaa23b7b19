// Navigation: the navmesh of the scene and the crowd that moves its NavMeshAgents. The navmesh
// is baked when a scene has loaded (or when agents first need one); the crowd moves agents in
// stage 4 of the frame, after every Update (docs/nav.md).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/service.h"

namespace engine {

class NavMeshAgent;

class Navigation final : public Service {
 public:
  explicit Navigation(Engine& engine);
  ~Navigation() override;

  void SceneLoaded() override;
  void SceneUnloading() override;
  // Places new or moved agents, hands new destinations to the crowd, runs it for dt and writes
  // each agent's position, velocity and remaining distance, and its facing while it moves.
  void AfterUpdate(float dt) override;
  void ReportStats(std::vector<std::pair<std::string, double>>& out) const override;

  // Bakes the navmesh from the active NavMeshSurface and NavMeshObstacle objects. On failure the
  // reason goes to the log and the previous navmesh, if any, stays. Agents keep their paths'
  // destinations and continue on the new mesh.
  bool Bake();
  bool hasNavMesh() const;
  int polyCount() const;
  // The nearest navmesh point to `p` within `maxDistance` (horizontally, and twice that
  // vertically); false when there is none.
  bool SamplePosition(Vec3 p, float maxDistance, Vec3& out) const;
  // The corners of the shortest walkable path from `from` to `to` (both within `maxDistance` of
  // the mesh, as SamplePosition), the end last; false without a mesh or when an end is off it.
  // An unreachable goal gives the path to the reachable point nearest it.
  bool FindPath(Vec3 from, Vec3 to, float maxDistance, std::vector<Vec3>& corners) const;

  // Called by NavMeshAgent.
  void Add(NavMeshAgent& agent);
  void Remove(NavMeshAgent& agent);
  void Release(NavMeshAgent& agent);  // the agent's path was reset

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
