// SpriteRenderer registration.
#include "engine/media/sprite_renderer.h"

namespace engine {

FL_REGISTER_COMPONENT(SpriteRenderer)

}  // namespace engine
