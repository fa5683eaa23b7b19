// arm: the simple catching arm. It shows itself loaded while its stock holds items and nobody
// unloads, catches the stock's top item when its catcher reports a touch, and lets it go on
// the animation event `Leaving`, sliding it away along world -Z.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "game/production/dedector.h"

namespace game {

class arm : public engine::Component {
 public:
  engine::Ref<engine::Animator>
      Arm;  // found before the first frame: bool "isLoaded", trigger "isCatch"
  engine::Ref<engine::GameObject>
      Stock;  // its children are the items to catch; the last goes first
  engine::Ref<engine::GameObject> Dedector;    // the catcher's object
  engine::Ref<game::Dedector> DedectorScript;  // found before the first frame

  void Start() override;
  void Update() override;
  // Bound to an animation event of the catching arm.
  void Leaving();

  FL_COMPONENT(arm, engine::Component, FL_FIELDS(Arm, Stock, Dedector, DedectorScript, CatchedObj),
               FL_OPS(Leaving))

 private:
  void Catch();

  engine::Ref<engine::GameObject> CatchedObj;  // the object caught last
};

}  // namespace game
