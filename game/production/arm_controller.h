// ArmController: the cutting arm beside an unloading area. A per-frame state machine over
// ArmState starts the reach, carry and cutting sequences and the return path; each moves
// RigTarget (the point the arm's rig poses the hand towards) and writes the next state when it
// ends, while the state machine parks in Wait. One cycle takes about 21 s and 0.2 charge.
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
#include "engine/media/particle_system.h"
#include "game/foundation/object_pooler.h"
#include "game/production/arm_state.h"
#include "game/production/batery.h"
#include "game/sites/unloading.h"

namespace game {

class ArmController : public engine::Component {
 public:
  // Invoked by ChangeState when the state changes; the arm adds its own OnArmStateChange at
  // creation. Not scene data.
  std::vector<std::function<void()>> StateChangeEvent;
  engine::Ref<engine::Transform> Stock;       // only getTarget reads it
  engine::Ref<engine::Transform> RigTarget;   // child 0 of the arm; an item in hand is its child
  engine::Ref<engine::Transform> RefPoint;    // via point to the conveyor and back to rest
  ArmState armState = ArmState::None;         // scene data at start: Idle for a working arm
  engine::Ref<Unloading> armUnloading;        // its transform is the pile; the last item is the top
  engine::Ref<engine::Transform> currentObj;  // the item of the current cycle
  engine::Ref<engine::Animator> armHeadAnimator;  // triggers "Pull", "Push", "Cut", "Idle"
  engine::Ref<engine::Animator> conveyorbant;     // trigger "isConveyor"
  engine::Ref<engine::Transform> conveyorPoint;
  engine::Ref<engine::Transform> idlePoint;
  engine::Ref<engine::Transform> cuttingPoint;
  engine::Ref<Batery> bateryscript;
  engine::Ref<engine::GameObject> basket;  // carries a Basket; the pieces become its children
  // Sliced-piece pool: rows 0 wood, 1 iron, 2 diamond. Its object stands at the conveyor's
  // outlet with its -Z axis along the belt towards the basket.
  engine::Ref<ObjectPooler> SlicedObjPool;
  engine::Ref<engine::ParticleSystem> kesmeparticle;   // plays during the cut
  engine::Ref<engine::ParticleSystem> kesmeparticle2;  // plays when the cut ends

  void Awake() override;
  void Update() override;

  // Sets the state and invokes StateChangeEvent, unless the state is already `state`.
  void ChangeState(ArmState state);
  // The last child of Stock; null when it has none.
  engine::Transform* getTarget() const;
  // The reach path: [RigTarget, currentObj] in world positions; the argument is not used.
  std::array<engine::Vec3, 2> createArmPath(engine::Transform* target) const;
  // The return path; when it completes the head gets "Idle" and the arm is Idle again.
  void MovingToIdle();

  std::string Validate() const override;

  FL_COMPONENT(ArmController, engine::Component,
               FL_FIELDS(Stock, RigTarget, RefPoint, armState, armUnloading, currentObj,
                         armHeadAnimator, conveyorbant, conveyorPoint, idlePoint, cuttingPoint,
                         bateryscript, basket, SlicedObjPool, kesmeparticle, kesmeparticle2),
               FL_OPS(MovingToIdle))

 private:
  void OnArmStateChange() {}
  void StartCycleWhenCharged();

  engine::Sequence MovingToTarget();
  engine::Sequence MovingToConveor();
  engine::Sequence MovingToCutting();

  void SendPieces(int row);
  engine::GameObject* TakePiece(int row, float localZ);
  void ArriveInBasket(engine::Transform& piece);
};

}  // namespace game
