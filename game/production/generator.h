// Generator: the tap generator of a battery. The player walks into its trigger volume, dwells
// one second while a fill image grows, is placed at `point` and held there, and then charges
// the battery by a trickle every frame and by taps, until it is full. Any collider leaving the
// volume resets it all.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "game/player/player_controller.h"
#include "game/production/batery.h"
#include "game/production/charging_spot.h"

namespace game {

class Generator : public engine::Component {
 public:
  engine::Ref<Batery> bateryScript;  // found before the first frame: on the parent's parent
  bool isCanCharge = false;          // from the player's entry until any collider leaves
  engine::Ref<engine::Animator> playerAnimator;     // bool "chargingarea", state "KolCevirme"
  engine::Ref<engine::Animator> genarotorAnimator;  // own animator, state "Generator"
  engine::Ref<PlayerController> playerController;   // its joysticklimit holds the player here
  engine::Ref<engine::Transform> Player;
  engine::Ref<engine::Transform> point;         // where the player stands while charging
  engine::Ref<engine::Image> FillImage;         // the dwell's progress, 0..1
  engine::Ref<engine::Transform> taptapimage;   // the tap hint; may be empty
  engine::Ref<engine::GameObject> tapfeedback;  // shown while the player is placed
  bool icerdeyim = false;  // the dwell has passed and the player has been placed
  float delayTimer = 0;    // dwell seconds since the last exit, summed from frame times

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // The dwell timer: true once `moveDelay` seconds have been summed since the last exit.
  bool waitSecond(float moveDelay);

  std::string Validate() const override;

  FL_COMPONENT(Generator, engine::Component,
               FL_FIELDS(bateryScript, isCanCharge, playerAnimator, genarotorAnimator,
                         playerController, Player, point, FillImage, taptapimage, tapfeedback,
                         icerdeyim, delayTimer),
               FL_OPS())

 private:
  friend void charge::RunFrame<Generator>(Generator&);
  void PlacePlayer();
  void Charge();
  void Tap();
};

}  // namespace game
