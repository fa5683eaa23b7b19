// Light registration.
#include "engine/media/light.h"

namespace engine {

FL_REGISTER_COMPONENT(Light)

}  // namespace engine
