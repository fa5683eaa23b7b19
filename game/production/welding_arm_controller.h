// WeldingArmController: the welding arm at the dummy area. A per-frame state machine over
// ArmState locks a basket, reaches for its top piece, welds it onto the next free slot of the
// dummy that it serves (recolouring the body part and raising the dummy's worth), presses and
// returns to rest; one cycle takes about 11.6 s and 0.2 panel charge.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"
#include "engine/media/material.h"
#include "engine/media/particle_system.h"
#include "game/production/arm_state.h"
#include "game/production/panel_pc.h"
#include "game/sales/dummy_welder.h"

namespace game {

class Basket;
class Dummy;

class WeldingArmController : public engine::Component, public DummyWelder {
 public:
  // Invoked by ChangeState when the state changes; the arm adds its own OnArmStateChange at
  // creation. Not scene data.
  std::vector<std::function<void()>> StateChangeEvent;
  engine::Ref<engine::Transform> Stock;       // only getTarget reads it
  engine::Ref<engine::Transform> RigTarget;   // child 0 of the arm; a piece in hand is its child
  engine::Ref<engine::Transform> RefPoint;    // via point to the dummy and back to rest
  ArmState armState = ArmState::None;         // scene data at start; the dummy area also sets it
  engine::Ref<engine::Transform> currentObj;  // the piece of the current cycle
  engine::Ref<engine::Animator> armHeadAnimator;  // triggers "Pull", "Push", "Idle"
  engine::Ref<engine::Transform> idlePoint;       // the rest position
  engine::Ref<PanelPc> panelscript;
  // The baskets in the order of choice: `basket` first, then basket1, basket2, basket3.
  engine::Ref<engine::GameObject> basket;
  engine::Ref<engine::Transform> basket1;
  engine::Ref<engine::Transform> basket2;
  engine::Ref<engine::Transform> basket3;
  engine::Ref<engine::Transform> DummyArea;  // the first dummy is child 0 of its child 0
  engine::Ref<engine::Transform> dummytemp;  // the slot of the current cycle
  engine::AssetRef<engine::Material> wood;
  engine::AssetRef<engine::Material> iron;
  engine::AssetRef<engine::Material> diamond;
  engine::Ref<Dummy> dummyscript;  // the dummy welded onto; re-pointed at every new dummy
  engine::Ref<engine::ParticleSystem> kaynak;  // the weld effect

  // The dummy area's calls at each new dummy: dummyscript, then armState (Wait, or
  // MovingToConveyor with a piece in hand, or kept where the arm's own step is due).
  void WeldOnto(Dummy* dummy) override;
  void ServeNewDummy() override;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Sets the state and invokes StateChangeEvent, unless the state is already `state`.
  void ChangeState(ArmState state);
  // The last child of Stock; null when it has none.
  engine::Transform* getTarget() const;
  // The reach path: [RigTarget, currentObj] in world positions; the argument is not used.
  std::array<engine::Vec3, 2> createArmPath(engine::Transform* target) const;
  // The return path: 3 s while the dummy has slots left, 10 s once it is complete; when it
  // ends the head gets "Idle" and the arm is Idle again.
  void MovingToIdle();

  std::string Validate() const override;

  FL_COMPONENT(WeldingArmController, engine::Component,
               FL_FIELDS(Stock, RigTarget, RefPoint, armState, currentObj, armHeadAnimator,
                         idlePoint, panelscript, basket, basket1, basket2, basket3, currentbasket,
                         DummyArea, dummytemp, wood, iron, diamond, dummyscript, kaynak),
               FL_OPS(MovingToIdle))

 private:
  void OnArmStateChange() {}
  void ChooseBasket();
  Basket* FirstFreeBasket() const;
  bool HoldsPiece() const;
  bool AtRest() const;

  engine::Sequence MovingToTarget();
  engine::Sequence MovingToConveor();
  engine::Sequence MovingToCutting();

  void Weld(engine::Transform& piece);
  const engine::AssetRef<engine::Material>* MaterialFor(const std::string& tag) const;
  Basket* CurrentBasket() const;

  engine::Ref<engine::Transform> currentbasket;  // the basket chosen for the current cycle
};

}  // namespace game
