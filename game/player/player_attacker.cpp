// PlayerAttacker: registration only, so that scene files may carry it.
#include "game/player/player_attacker.h"

namespace game {

FL_REGISTER_COMPONENT(PlayerAttacker)

}  // namespace game
