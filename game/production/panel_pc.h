// PanelPc: the energy store of one production set's welding arms, the panel twin of Batery.
// Its stored level (by the object's tag) picks the active model (child L + 1) and the maximum;
// every frame it clamps the charge at 0, tweens the bar, and while full tells the player's
// animator to leave the panel pose.
#pragma once

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace game {

class PanelPc : public engine::Component {
 public:
  bool panelIsFull = false;                      // charge >= maximum, recomputed every frame
  float panelCharge = 0;                         // 0 at start; no upper clamp
  float maxCharge = 0;                           // 1, 2 or 4 for levels 0, 1, 2
  engine::Ref<engine::GameObject> panel;         // the active model
  engine::Ref<engine::Animator> panelscreen;     // triggers "acil" (on) and "kapan" (off)
  engine::Ref<engine::Animator> playerAnimator;  // trigger "exitPanelArea"
  engine::Ref<engine::Transform> pcbattery;      // the bar: child 2 of the active model

  void Start() override;
  void Update() override;

  std::string Validate() const override;

  FL_COMPONENT(PanelPc, engine::Component,
               FL_FIELDS(panelIsFull, panelCharge, maxCharge, panel, panelscreen, playerAnimator,
                         pcbattery),
               FL_OPS())

  // Children 1-3 are the models of levels 0-2; child 2 of each model is its charge bar.
  static constexpr int kFirstModelChild = 1;
  static constexpr int kBarChild = 2;
  static constexpr int kLevels = 3;

 private:
  void UpdateBar();
  void UpdateFull();
};

}  // namespace game
