// MeshRenderer registration.
#include "engine/media/mesh_renderer.h"

namespace engine {

FL_REGISTER_COMPONENT(MeshRenderer)

}  // namespace engine
