// EventProbe: its registration, so bindings find it by name.
#include "tests/game/ui/event_probe.h"

namespace game::test {

FL_REGISTER_COMPONENT(EventProbe)

}  // namespace game::test
