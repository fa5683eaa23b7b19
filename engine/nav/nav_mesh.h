// NavMesh: one baked Detour navmesh tile with a query object on it. Recast and Detour stay
// behind this header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_geometry.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class NavMesh {
 public:
  // Bakes `geometry`; null, with `error` saying why, when nothing walkable comes out.
  static std::unique_ptr<NavMesh> Bake(const NavGeometry& geometry, std::string& error);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  int polyCount() const { return polyCount_; }
  // Recast's surface lies one voxel above a flat floor; agents on the mesh are this much above
  // the floor in navmesh space.
  float heightOffset() const { return heightOffset_; }
  Vec3 ToNav(Vec3 world) const { return {world.x, world.y + heightOffset_, world.z}; }
  Vec3 ToWorld(Vec3 nav) const { return {nav.x, nav.y - heightOffset_, nav.z}; }

  // The nearest point of the mesh (navmesh space) to the world point `p`, searching a box of
  // `halfExtents` around it; false when the box holds no walkable polygon.
  bool Nearest(Vec3 p, Vec3 halfExtents, Vec3& nav, uint32_t& poly) const;
  // The corners of the shortest walkable path between two world points (world space, the end
  // point last), each end moved onto the mesh within `halfExtents`; false when either end is off
  // the mesh. When the goal cannot be reached the path ends at the reachable point nearest it.
  bool StraightPath(Vec3 from, Vec3 to, Vec3 halfExtents, std::vector<Vec3>& corners) const;

  dtNavMesh& detour() { return *mesh_; }
  const dtQueryFilter& filter() const { return *filter_; }

 private:
  NavMesh() = default;
  struct MeshDeleter {
    void operator()(dtNavMesh* m) const;
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const;
  };
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  std::unique_ptr<dtQueryFilter> filter_;
  int polyCount_ = 0;
  float heightOffset_ = 0;
};

}  // namespace engine
