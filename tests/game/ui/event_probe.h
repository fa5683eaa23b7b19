// EventProbe: a component whose one operation counts the calls that reach it, for binding level
// events and button events in tests.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/ui/binding.h"

namespace game::test {

class EventProbe : public engine::Component {
 public:
  int fired = 0;
  double lastFiredAt = -1;  // frame time of the last call

  void Fire() {
    ++fired;
    lastFiredAt = engine().time().frameTime;
  }

  // A binding that calls Fire on this probe.
  engine::Binding Call() {
    engine::Binding b;
    b.target = &gameObject();
    b.component = "EventProbe";
    b.operation = "Fire";
    return b;
  }

  FL_COMPONENT(EventProbe, engine::Component, FL_FIELDS(fired), FL_OPS(Fire))
};

}  // namespace game::test
