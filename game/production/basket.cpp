// Basket: registration only; the welding arms set and clear the lock.
#include "game/production/basket.h"

namespace game {

FL_REGISTER_COMPONENT(Basket)

}  // namespace game
