// PanelGenerator: the panel computer's generator, the twin of Generator: dwell one second,
// place and hold the player, then a trickle every frame and a charge per tap until the panel
// computer is full. Any collider leaving the volume resets it all.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "game/player/player_controller.h"
#include "game/production/charging_spot.h"
#include "game/production/panel_pc.h"

namespace game {

class PanelGenerator : public engine::Component {
 public:
  engine::Ref<PlayerController> playerController;  // its joysticklimit holds the player here
  engine::Ref<engine::Transform> Player;
  engine::Ref<engine::Transform> point;  // where the player stands while charging
  bool isCanCharge = false;              // from the player's entry until any collider leaves
  engine::Ref<engine::Animator> playerAnimator;  // bool "a", trigger "exitPanelArea"
  engine::Ref<PanelPc> panelPcScript;
  engine::Ref<engine::Image> FillImage;         // the dwell's progress, 0..1
  engine::Ref<engine::Transform> taptapimage;   // the tap hint; may be empty
  engine::Ref<engine::GameObject> tapfeedback;  // shown while the player is placed
  bool icerdeyim = false;  // the dwell has passed and the player has been placed
  float delayTimer = 0;    // dwell seconds since the last exit, summed from frame times

  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // The dwell timer: true once `moveDelay` seconds have been summed since the last exit.
  bool waitSecond(float moveDelay);

  std::string Validate() const override;

  FL_COMPONENT(PanelGenerator, engine::Component,
               FL_FIELDS(playerController, Player, point, isCanCharge, playerAnimator,
                         panelPcScript, FillImage, taptapimage, tapfeedback, icerdeyim, delayTimer),
               FL_OPS())

 private:
  friend void charge::RunFrame<PanelGenerator>(PanelGenerator&);
  void PlacePlayer();
  void Charge();
};

}  // namespace game
