// UnlockGlide: an unlock shown. When a purchase switches something on, the camera on this object
// glides over to it, stays a moment and glides back to the worker (about 1.5 s in all), and the
// joystick is held meanwhile so that the worker waits where he paid. Looks and input only: the
// purchase itself is the zone's, and nothing stored depends on the glide.
//
// onArrive fires when the view has reached what was bought (sound or other cues can bind to it).
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/floating_joystick.h"
#include "engine/ui/level_event.h"

namespace game {

class UnlockGlide : public engine::Component {
 public:
  engine::Ref<engine::FloatingJoystick> joystick;  // held while the view is away
  float outSeconds = 0.45f;                        // to what was bought ...
  float holdSeconds = 0.6f;                        // ... looking at it ...
  float backSeconds = 0.45f;                       // ... and back to the worker
  engine::LevelEvent onArrive;

  // The level's glide; null when the scene has none.
  static UnlockGlide* Instance();
  // Shows `at` (what a purchase switched on), restarting a glide under way.
  static void Show(engine::Vec3 at);

  bool gliding() const { return elapsed_ >= 0; }
  float TotalSeconds() const { return outSeconds + holdSeconds + backSeconds; }

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override { Finish(); }
  std::string Validate() const override;

  FL_COMPONENT(UnlockGlide, engine::Component,
               FL_FIELDS(joystick, outSeconds, holdSeconds, backSeconds, onArrive), FL_OPS())

 private:
  void Begin(engine::Vec3 at);
  void Finish();
  float Weight() const;  // the camera's glide share at elapsed_

  double elapsed_ = -1;  // seconds since the glide began; -1 when none runs
  bool arrived_ = false;
  float heldDeadZone_ = 0;  // the joystick's own dead zone, given back at the end
};

}  // namespace game
