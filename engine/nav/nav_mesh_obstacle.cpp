// NavMeshObstacle registration.
#include "engine/nav/nav_mesh_obstacle.h"

namespace engine {

FL_REGISTER_COMPONENT(NavMeshObstacle)

}  // namespace engine
