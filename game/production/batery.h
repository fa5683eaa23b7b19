// Batery: the energy store of one production set's cutting arms. Its stored level (by the
// object's tag) picks the active model and the maximum; every frame it clamps the charge at 0,
// tweens the model's bar towards the charge and switches the model's on/off indicator.
#pragma once

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace game {

class Batery : public engine::Component {
 public:
  bool batteryIsFull = false;            // charge >= maximum, recomputed every frame
  engine::Ref<engine::Animator> energy;  // the indicator: child 0 of the active model
  float bateryCharge = 0;  // 0 at start; no upper clamp, so it may end slightly above maxCharge
  float maxCharge = 0;     // 1, 2 or 4 for levels 0, 1, 2
  engine::Ref<engine::GameObject> batery;  // the active model: child L of this object

  void Start() override;
  void Update() override;

  std::string Validate() const override;

  FL_COMPONENT(Batery, engine::Component,
               FL_FIELDS(batteryIsFull, energy, bateryCharge, maxCharge, batery), FL_OPS())

  // Children 0-2 are the models of levels 0-2; in each model child 0 carries the indicator and
  // child 5 is the charge bar, whose local Y scale shows charge / maximum.
  static constexpr int kIndicatorChild = 0;
  static constexpr int kBarChild = 5;
  static constexpr int kLevels = 3;

 private:
  void UpdateBar();
  void UpdateIndicator();
};

}  // namespace game
