// Collectable: registration only; the marker has no behaviour.
#include "game/foundation/collectable.h"

namespace game {

FL_REGISTER_COMPONENT(Collectable)

}  // namespace game
