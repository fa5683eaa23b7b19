// ArmController: the state machine, the reach, carry and cutting sequences, the return path and
// the two sliced pieces that each cut sends along the conveyor into the basket.
#include "game/production/arm_controller.h"

#include "engine/core/engine.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/wait_for_completion.h"
#include "game/foundation/balance.h"
#include "game/foundation/block_layout.h"
#include "game/foundation/item_kinds.h"
#include "game/production/arm_steps.h"
#include "game/production/basket.h"
#include "game/production/charge_rules.h"
#include "game/ui/sound_cue.h"

namespace game {
namespace {

constexpr float kMoveSeconds = 3;      // every path of RigTarget
constexpr float kHeadSeconds = 0.25f;  // after each head trigger, before the next step

// The pieces start at the pool object's origin, the second 0.4 behind the first, and slide
// along its local -Z to the conveyor's end; the second is quicker and reaches the basket first.
constexpr float kSecondPieceZ = -0.4f;
constexpr float kSlideEndZ = -2.8f;
constexpr float kFirstSlideSeconds = 3;
constexpr float kSecondSlideSeconds = 2;

constexpr float kPieceStep = 0.1f;  // n-th piece in the basket lands at local Y n x 0.1
constexpr float kPieceLift = 0.2f;  // the jump into the basket starts this much higher
constexpr float kPieceJumpPower = 1;
constexpr float kPieceJumpSeconds = 0.5f;

// The helpers' stock point hangs under the pile as an untagged child; only tagged children are
// items, so the arm never carries the point away.
bool IsItem(const engine::Transform& child) {
  return !child.gameObject().tag.empty();
}

engine::Transform* TopItem(const engine::Transform& pile) {
  for (int i = pile.childCount() - 1; i >= 0; --i)
    if (IsItem(*pile.GetChild(i))) return pile.GetChild(i);
  return nullptr;
}

}  // namespace

void ArmController::Awake() {
  StateChangeEvent.push_back([this] { OnArmStateChange(); });
}

// The state machine writes armState directly; only ChangeState invokes StateChangeEvent.
void ArmController::Update() {
  switch (armState) {
    case ArmState::Idle:
      if (TopItem(armUnloading->transform()) && !armUnloading->playerInArea &&
          !armUnloading->helperInArea)
        armState = ArmState::MovingToTarget;
      break;
    case ArmState::MovingToTarget:
      StartCycleWhenCharged();
      break;
    case ArmState::MovingToConveyor:
      StartSequence(MovingToConveor());
      armState = ArmState::Wait;
      break;
    case ArmState::MovingToIdle:
      MovingToIdle();
      armState = ArmState::Wait;
      break;
    case ArmState::CollectBegin:
      if (currentObj) currentObj->SetParent(RigTarget.get(), true);
      armState = ArmState::MovingToConveyor;
      break;
    case ArmState::Drop:
      if (currentObj) currentObj->SetParent(nullptr, true);  // hangs at the scene root, where it is
      armState = ArmState::Cutting;
      break;
    case ArmState::Cutting:
      StartSequence(MovingToCutting());
      armState = ArmState::Wait;
      break;
    default:
      break;
  }
}

// The pile and presence test was made in Idle: an arm that waited here for charge starts as
// soon as any charge is left, even if someone has entered the area meanwhile. The charge may
// thus fall below 0 by up to one cycle's cost; the battery clamps it in its own frame. A pile
// that another arm emptied meanwhile ends the cycle here, back at rest and with nothing paid.
void ArmController::StartCycleWhenCharged() {
  if (bateryscript->bateryCharge <= 0) return;
  if (!TopItem(armUnloading->transform())) {
    armState = ArmState::Idle;
    return;
  }
  StartSequence(MovingToTarget());
  armState = ArmState::Wait;
  bateryscript->bateryCharge -= balance::Float(engine(), balance::kCycleCost);
}

void ArmController::ChangeState(ArmState state) {
  arm::ChangeState(*this, state);
}

engine::Transform* ArmController::getTarget() const {
  return arm::LastOfStock(*this);
}

std::array<engine::Vec3, 2> ArmController::createArmPath(engine::Transform*) const {
  return arm::ReachPath(*this);
}

// Reach: the item still jumping onto the pile lands at once, so the path aims at where it lies.
engine::Sequence ArmController::MovingToTarget() {
  currentObj = TopItem(armUnloading->transform());
  engine::tween::Kill(*currentObj, true);
  const std::array<engine::Vec3, 2> path = createArmPath(currentObj.get());
  co_await engine::WaitForCompletion(engine::tween::Path(*RigTarget, path, kMoveSeconds));
  armHeadAnimator->SetTrigger("Pull");
  co_await engine::WaitSeconds(kHeadSeconds);
  armState = ArmState::CollectBegin;
}

engine::Sequence ArmController::MovingToConveor() {
  const std::array<engine::Vec3, 3> path{RigTarget->position(), RefPoint->position(),
                                         conveyorPoint->position()};
  co_await engine::WaitForCompletion(engine::tween::Path(*RigTarget, path, kMoveSeconds));
  armHeadAnimator->SetTrigger("Push");
  co_await engine::WaitSeconds(kHeadSeconds);
  armState = ArmState::Drop;
}

// An item of any other kind yields nothing and stays active where it was released; the arm
// goes back to rest at once either way, without waiting for the pieces.
engine::Sequence ArmController::MovingToCutting() {
  const std::array<engine::Vec3, 2> path{RigTarget->position(), cuttingPoint->position()};
  co_await engine::WaitForCompletion(engine::tween::Path(*RigTarget, path, kMoveSeconds));
  armHeadAnimator->SetTrigger("Cut");
  co_await engine::WaitSeconds(kHeadSeconds);
  kesmeparticle->Play();
  SoundCue::Play(FeedbackSound::Cut);
  co_await engine::WaitSeconds(balance::Float(engine(), balance::kCuttingSeconds));
  kesmeparticle2->Play();
  kesmeparticle->Stop();
  const int row = currentObj ? items::SlicedRow(currentObj->gameObject().tag) : -1;
  if (row >= 0) SendPieces(row);
  armState = ArmState::MovingToIdle;
}

// Deactivating the item gives it back to the carry pool.
void ArmController::SendPieces(int row) {
  conveyorbant->SetTrigger("isConveyor");
  currentObj->gameObject().SetActive(false);
  engine::GameObject* first = TakePiece(row, 0);
  engine::GameObject* second = TakePiece(row, kSecondPieceZ);
  const engine::Ref<ArmController> self(this);
  const auto slide = [self](engine::GameObject* piece, float seconds) {
    if (!piece) return;
    const engine::Ref<engine::Transform> moved(&piece->transform());
    engine::tween::MoveLocalZ(piece->transform(), kSlideEndZ, seconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self, moved] {
          if (self && moved) self->ArriveInBasket(*moved);
        });
  };
  slide(first, kFirstSlideSeconds);
  slide(second, kSecondSlideSeconds);
}

// A reused piece hangs wherever a welding arm left it; put back under the pool's object it
// starts at the conveyor's outlet like a fresh one. Each copy is activated before the next is
// taken, so the pool never hands out the same copy twice.
engine::GameObject* ArmController::TakePiece(int row, float localZ) {
  engine::GameObject* piece = SlicedObjPool->GetPooledObject(row);
  if (!piece) return nullptr;
  engine::Transform& t = piece->transform();
  t.SetParent(&SlicedObjPool->transform(), true);
  t.SetLocalPosition({0, 0, localZ});
  t.SetLocalRotation(engine::IdentityQuat());
  piece->SetActive(true);
  return piece;
}

// n counts this piece; the jump takes its start when it first advances, so from the raised point.
void ArmController::ArriveInBasket(engine::Transform& piece) {
  if (!basket) return;
  piece.SetParent(&basket->transform(), true);
  const int n = basket->transform().childCount();
  engine::tween::JumpLocal(piece, PlaceOnHeap(&basket->transform(), n, {0, kPieceStep, 0}),
                           kPieceJumpPower, 1, kPieceJumpSeconds);
  engine::Vec3 raised = piece.localPosition();
  raised.y += kPieceLift;
  piece.SetLocalPosition(raised);
}

void ArmController::MovingToIdle() {
  const std::array<engine::Vec3, 3> path{RigTarget->position(), RefPoint->position(),
                                         idlePoint->position()};
  arm::ReturnToRest(*this, path, kMoveSeconds);
}

std::string ArmController::Validate() const {
  if (!RigTarget || transform().GetChild(0) != RigTarget.get())
    return "RigTarget must be child 0 of the arm's object (the hand's target, holding the item in "
           "hand)";
  if (!RefPoint || !conveyorPoint || !idlePoint || !cuttingPoint)
    return "RefPoint, conveyorPoint, idlePoint and cuttingPoint must all name the arm's points";
  if (!armUnloading) return "armUnloading must name the Unloading area whose pile this arm serves";
  if (!armHeadAnimator || !conveyorbant)
    return "armHeadAnimator and conveyorbant must name the head's and the belt's Animators";
  if (!bateryscript) return "bateryscript must name the Batery that powers this arm";
  if (!basket || !basket->GetComponent<Basket>()) return "basket must name an object with a Basket";
  if (!SlicedObjPool) return "SlicedObjPool must name the sliced-piece pool";
  if (!kesmeparticle || !kesmeparticle2)
    return "kesmeparticle and kesmeparticle2 must name the cut's ParticleSystems";
  return {};
}

FL_REGISTER_COMPONENT(ArmController)

}  // namespace game
