// NavMeshSurface: a walkable floor rectangle for the navmesh bake, with the bake settings. The
// rectangle lies in the object's local XZ plane at `center`, `size` long on local X and Z.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class NavMeshSurface final : public Component {
 public:
  Vec3 center{0, 0, 0};  // local
  Vec2 size{10, 10};     // local X and Z extents, m
  // Bake settings; with several surfaces the first one's apply to all.
  float agentRadius = 0.5f;  // walls and obstacles are kept this far from the walkable area, m
  float agentHeight = 2.0f;  // free height needed above the floor, m
  float agentClimb = 0.4f;   // steps up to this height are walkable, m
  float maxSlope = 45;       // degrees
  float cellSize = 0.2f;     // voxel width, m: finer is more exact and slower to bake
  float cellHeight = 0.1f;   // voxel height, m

  // A floor in the scene brings the navigation service, so the navmesh is baked at scene load.
  void Awake() override;
  std::string Validate() const override;

  FL_COMPONENT(NavMeshSurface, Component,
               FL_FIELDS(center, size, agentRadius, agentHeight, agentClimb, maxSlope, cellSize,
                         cellHeight),
               FL_OPS())
};

}  // namespace engine
