// NavMeshSurface registration and checks.
#include "engine/nav/nav_mesh_surface.h"

#include "engine/core/engine.h"
#include "engine/nav/navigation.h"

namespace engine {

// Registers the floor component, brings in the navigation service when a floor awakes, and checks
// the settings the bake depends on.
FL_REGISTER_COMPONENT(NavMeshSurface)

void NavMeshSurface::Awake() {
  engine().Get<Navigation>();
}

// Returns the first problem found, or an empty string. The comparisons are negated so that NaN is
// rejected too.
std::string NavMeshSurface::Validate() const {
  if (!(size.x > 0 && size.y > 0)) return "NavMeshSurface.size must be greater than 0 on both axes";
  if (!(cellSize > 0 && cellHeight > 0))
    return "NavMeshSurface.cellSize and cellHeight must be greater than 0";
  // Mirrors the grid minimum in NavMesh::Bake: with 0.2 m cells each side needs 0.6 m.
  if (!(size.x >= 3 * cellSize && size.y >= 3 * cellSize))
    return "NavMeshSurface.size must be at least 3 cells (3 x cellSize) on both axes";
  if (!(agentRadius >= 0 && agentHeight > 0 && agentClimb >= 0))
    return "NavMeshSurface.agentRadius and agentClimb must not be negative and agentHeight must be "
           "greater than 0";
  if (!(maxSlope > 0 && maxSlope < 90))
    return "NavMeshSurface.maxSlope must be between 0 and 90 degrees";
  return {};
}

}  // namespace engine
