// NavGeometry: the triangles a navmesh is baked from, gathered from the scene's active floors
// (NavMeshSurface) and obstacles (NavMeshObstacle), with the bake settings.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

class Engine;

struct NavBakeSettings {
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  float agentHeight = 2.0f;
  float agentRadius = 0.5f;
  float agentClimb = 0.4f;
  float maxSlope = 45;
};

struct NavGeometry {
  std::vector<float> vertices;  // x, y, z per vertex, world space
  // Three vertex indexes each, wound so that (v1 - v0) x (v2 - v0) points out of the solid (up
  // for a floor): Recast only takes triangles whose normal points up as walkable.
  std::vector<int> triangles;
  NavBakeSettings settings;
  int surfaceCount = 0;

  void AddTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward);
  // A quad of corners in order around its edge.
  void AddQuad(const Vec3 (&corners)[4], Vec3 outward);
  // An oriented box: centre, rotation and half extents along its own axes.
  void AddBox(Vec3 centre, Quat rotation, Vec3 halfExtents);
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

// Active, enabled surfaces and obstacles of the scene, in creation order.
NavGeometry CollectNavGeometry(const Engine& engine);

}  // namespace engine
