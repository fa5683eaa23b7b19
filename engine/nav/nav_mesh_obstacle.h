// NavMeshObstacle: marks its object for the navmesh bake: the solid colliders on it and on its
// active descendants are cut out of the walkable area (as boxes around each collider), and the
// walkable area keeps the surface's agentRadius away from them. Baked at scene load only.
#pragma once

#include "engine/core/component.h"

namespace engine {

class NavMeshObstacle final : public Component {
 public:
  FL_COMPONENT(NavMeshObstacle, Component, FL_FIELDS(), FL_OPS())
};

}  // namespace engine
