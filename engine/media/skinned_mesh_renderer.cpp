// SkinnedMeshRenderer registration.
#include "engine/media/skinned_mesh_renderer.h"

namespace engine {

FL_REGISTER_COMPONENT(SkinnedMeshRenderer)

}  // namespace engine
