// LevelEvent: firing a list of bound calls.
#include "engine/ui/level_event.h"

namespace engine {

void LevelEvent::Invoke() const {
  const std::vector<Binding> snapshot = calls;
  for (const Binding& b : snapshot) b.Invoke();
}

}  // namespace engine
