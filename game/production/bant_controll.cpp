// BantControll: registration of the conveyor marker.
#include "game/production/bant_controll.h"

namespace game {

FL_REGISTER_COMPONENT(BantControll)

}  // namespace game
