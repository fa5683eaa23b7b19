// ZoneBurst: the reward for buying a purchase zone. The level's one burst emitter jumps to the
// zone that was just paid for and throws its particles, and what the zone unlocked (when its
// rule does not pop it already) grows into place. Looks only: the purchase is the zone's.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class ZoneBurst : public engine::Component {
 public:
  float popFrom = 0.6f;  // share of its own scale the unlocked object grows from
  float popSeconds = 0.35f;

  // The level's burst; null when the scene has none.
  static ZoneBurst* Instance();
  // A burst at `at`; `unlocked` (may be null) grows in.
  static void Play(engine::Vec3 at, engine::GameObject* unlocked);

  void Awake() override;

  FL_COMPONENT(ZoneBurst, engine::Component, FL_FIELDS(popFrom, popSeconds), FL_OPS())
};

}  // namespace game
