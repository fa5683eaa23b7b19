// WeldingArmController: the state machine, the basket choice and its lock, the reach, weld and
// press sequences and the return path.
#include "game/production/welding_arm_controller.h"

#include <algorithm>
#include <optional>

#include "engine/core/engine.h"
#include "engine/media/skinned_mesh_renderer.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/wait_for_completion.h"
#include "game/foundation/balance.h"
#include "game/foundation/item_kinds.h"
#include "game/production/arm_steps.h"
#include "game/production/basket.h"
#include "game/production/charge_rules.h"
#include "game/sales/dummy.h"
#include "game/sales/dummy_hierarchy.h"
#include "game/sales/element_worth.h"
#include "game/ui/sound_cue.h"

namespace game {
namespace {

constexpr float kMoveSeconds = 3;         // reach, to the slot, and the return while slots are left
constexpr float kLastReturnSeconds = 10;  // the return once the dummy is complete
constexpr float kHeadSeconds = 0.25f;     // after each head trigger, before the next step
constexpr float kWeldSeconds = 0.1f;      // the weld effect plays before the piece vanishes
constexpr float kPressSeconds = 1;        // onto the slot, then held there as long again
constexpr float kRestTolerance2 = 1e-10f;  // squared: RigTarget within 1e-5 of idlePoint

Basket* BasketOn(const engine::Transform* t) {
  return t ? t->gameObject().GetComponent<Basket>() : nullptr;
}

bool Qualifies(const Basket* b) {
  return b && b->transform().childCount() > 0 && !b->inTheProcess;
}

// States whose next step the arm's own state machine takes in its coming frame: the reach of a
// basket already locked, the take, the drop, the press and the return. Writing Wait over one
// drops that step, and the arm (parked away from rest) or its basket lock stays so for good.
bool StepDue(ArmState state) {
  switch (state) {
    case ArmState::MovingToTarget:
    case ArmState::MovingToConveyor:
    case ArmState::MovingToIdle:
    case ArmState::CollectBegin:
    case ArmState::Drop:
    case ArmState::Cutting:
      return true;
    default:
      return false;
  }
}

}  // namespace

void WeldingArmController::WeldOnto(Dummy* dummy) {
  dummyscript = dummy;
}

// The hand is the arm's child 0: a child under it is a piece in hand.
void WeldingArmController::ServeNewDummy() {
  const engine::Transform* hand = transform().GetChild(0);
  if (hand && hand->childCount() > 0)
    armState = ArmState::MovingToConveyor;
  else if (!StepDue(armState))
    armState = ArmState::Wait;
}

void WeldingArmController::Awake() {
  StateChangeEvent.push_back([this] { OnArmStateChange(); });
}

// The dummy area points every arm at its dummy when it creates one, also an arm that is not yet
// bought (inactive): such an arm keeps that dummy here. Taking child 0 again could name a
// finished dummy that is still walking away from the area, onto which nothing can be welded.
void WeldingArmController::Start() {
  if (dummyscript || !DummyArea) return;
  engine::Transform* holder = DummyArea->GetChild(0);
  engine::Transform* dummy = holder ? holder->GetChild(hierarchy::kHolderDummy) : nullptr;
  dummyscript = dummy ? dummy->gameObject().GetComponent<Dummy>() : nullptr;
}

// Where a row starts a sequence and parks in Wait, Wait is written first: the sequence runs at
// once up to its first wait, and a first step that sets another state must win.
void WeldingArmController::Update() {
  switch (armState) {
    case ArmState::Idle:
      ChooseBasket();
      break;
    case ArmState::MovingToTarget:
      StartSequence(MovingToTarget());  // its first step sets Wait, or Idle for an empty basket
      if (panelscript) panelscript->panelCharge -= balance::Float(engine(), balance::kCycleCost);
      break;
    case ArmState::MovingToConveyor:
      // A return cut short by a new dummy (the area sets this state on an arm holding a piece)
      // must not end later and set Idle in the middle of this weld.
      engine::tween::Kill(*RigTarget, false);
      armState = ArmState::Wait;
      StartSequence(MovingToConveor());
      break;
    case ArmState::MovingToIdle:
      armState = ArmState::Wait;
      MovingToIdle();
      break;
    case ArmState::CollectBegin:
      if (currentObj) currentObj->SetParent(RigTarget.get(), true);
      armState = ArmState::MovingToConveyor;
      break;
    case ArmState::Drop:
      if (currentObj) currentObj->SetParent(nullptr, true);
      armState = ArmState::Cutting;
      break;
    case ArmState::Cutting:
      armState = ArmState::Wait;
      StartSequence(MovingToCutting());
      break;
    case ArmState::Wait:
      if (AtRest()) armState = ArmState::Idle;
      break;
    default:
      break;
  }
}

// Charge is tested only here; once a basket is chosen the cycle runs to its end. An arm still
// holding a piece (its weld found the dummy complete) waits for the next dummy, which the
// dummy area sends it to; taking another piece would leave the first one in its hand for good.
void WeldingArmController::ChooseBasket() {
  if (!panelscript || panelscript->panelCharge <= 0 || HoldsPiece()) return;
  Basket* chosen = FirstFreeBasket();
  if (!chosen) return;
  currentbasket = &chosen->transform();
  chosen->inTheProcess = true;
  armState = ArmState::MovingToTarget;
}

// In the order basket, basket1, basket2, basket3: the first with a piece that no arm has locked.
Basket* WeldingArmController::FirstFreeBasket() const {
  const std::array<Basket*, 4> order{basket ? basket->GetComponent<Basket>() : nullptr,
                                     BasketOn(basket1.get()), BasketOn(basket2.get()),
                                     BasketOn(basket3.get())};
  for (Basket* b : order)
    if (Qualifies(b)) return b;
  return nullptr;
}

bool WeldingArmController::AtRest() const {
  const engine::Vec3 d = RigTarget->position() - idlePoint->position();
  return glm::dot(d, d) < kRestTolerance2;
}

bool WeldingArmController::HoldsPiece() const {
  return RigTarget && RigTarget->childCount() > 0;
}

Basket* WeldingArmController::CurrentBasket() const {
  return BasketOn(currentbasket.get());
}

void WeldingArmController::ChangeState(ArmState state) {
  arm::ChangeState(*this, state);
}

engine::Transform* WeldingArmController::getTarget() const {
  return arm::LastOfStock(*this);
}

std::array<engine::Vec3, 2> WeldingArmController::createArmPath(engine::Transform*) const {
  return arm::ReachPath(*this);
}

// Reach: the lock is held until the hand is at the piece, so no other arm aims at it meanwhile.
// The piece stays a child of the basket until the state machine takes it in hand next frame.
engine::Sequence WeldingArmController::MovingToTarget() {
  armState = ArmState::Wait;
  Basket* locked = CurrentBasket();
  if (!locked || locked->transform().childCount() == 0) {
    armState = ArmState::Idle;
    if (locked) locked->inTheProcess = false;
    co_return;
  }
  const engine::Transform& pieces = locked->transform();
  currentObj = pieces.GetChild(pieces.childCount() - 1);
  engine::tween::Kill(*currentObj, true);  // a piece still jumping into the basket lands first
  const std::array<engine::Vec3, 1> path{createArmPath(currentObj.get())[1]};
  co_await engine::WaitForCompletion(engine::tween::Path(*RigTarget, path, kMoveSeconds));
  armHeadAnimator->SetTrigger("Pull");
  co_await engine::WaitSeconds(kHeadSeconds);
  if (Basket* b = CurrentBasket()) b->inTheProcess = false;
  armState = ArmState::CollectBegin;
}

// Weld: the slot is taken from the list before the arm moves, so the last one starts the
// dummy's completion at once; the worth goes to the dummy named when the weld happens.
engine::Sequence WeldingArmController::MovingToConveor() {
  Dummy* dummy = dummyscript.get();
  if (!dummy || dummy->DummyElements.empty()) {
    armState = ArmState::MovingToIdle;  // back to rest with the piece still in hand
    co_return;
  }
  auto& slots = dummy->DummyElements;
  auto freeSlot = std::find_if(slots.begin(), slots.end(),
                               [](const auto& s) { return s && s->childCount() == 0; });
  if (freeSlot == slots.end()) freeSlot = slots.begin();  // every slot is expected to be free
  dummytemp = *freeSlot;
  slots.erase(freeSlot);
  if (slots.empty()) dummy->StartSequence(dummy->DummyComplete());
  if (!dummytemp) {
    armState = ArmState::MovingToIdle;
    co_return;
  }
  const std::array<engine::Vec3, 2> path{RefPoint->position(), dummytemp->position()};
  co_await engine::WaitForCompletion(engine::tween::Path(*RigTarget, path, kMoveSeconds));
  armHeadAnimator->SetTrigger("Push");
  co_await engine::WaitSeconds(kHeadSeconds);
  if (currentObj) currentObj->SetParent(nullptr, true);  // hangs at the scene root
  kaynak->Play();
  co_await engine::WaitSeconds(kWeldSeconds);
  if (currentObj) {
    Weld(*currentObj);
    currentObj->gameObject().SetActive(false);  // back to the sliced-piece pool
  }
  armState = ArmState::Drop;
}

// The body part takes the piece's material on every entry; a piece of another kind changes
// nothing.
void WeldingArmController::Weld(engine::Transform& piece) {
  const std::string& tag = piece.gameObject().tag;
  const engine::AssetRef<engine::Material>* material = MaterialFor(tag);
  const std::optional<ElementWorth> worth = ElementWorthFor(balance::Of(engine()), tag);
  if (!material || !worth) return;
  SoundCue::Play(FeedbackSound::Weld);
  engine::Transform* bodyPart = dummytemp ? dummytemp->parent() : nullptr;
  if (auto* renderer =
          bodyPart ? bodyPart->gameObject().GetComponent<engine::SkinnedMeshRenderer>() : nullptr)
    renderer->SetAllMaterials(*material);
  if (Dummy* dummy = dummyscript.get()) {
    dummy->dummyworth += worth->dummyworth;
    dummy->dummyelementworth += worth->dummyelementworth;
  }
}

const engine::AssetRef<engine::Material>* WeldingArmController::MaterialFor(
    const std::string& tag) const {
  if (tag == items::kWood) return &wood;
  if (tag == items::kIron) return &iron;
  if (tag == items::kDiamond) return &diamond;
  return nullptr;
}

engine::Sequence WeldingArmController::MovingToCutting() {
  const std::array<engine::Vec3, 1> path{dummytemp ? dummytemp->position() : RigTarget->position()};
  co_await engine::WaitForCompletion(engine::tween::Path(*RigTarget, path, kPressSeconds));
  co_await engine::WaitSeconds(kPressSeconds);
  armState = ArmState::MovingToIdle;
}

void WeldingArmController::MovingToIdle() {
  const bool slotsLeft = dummyscript && !dummyscript->DummyElements.empty();
  kaynak->Stop();
  engine::Transform* bodyPart = dummytemp ? dummytemp->parent() : nullptr;
  engine::Transform* effect = bodyPart ? bodyPart->GetChild(hierarchy::kBodyPartEffect) : nullptr;
  if (auto* particles =
          effect ? effect->gameObject().GetComponent<engine::ParticleSystem>() : nullptr)
    particles->Play();
  const std::array<engine::Vec3, 2> path{RefPoint->position(), idlePoint->position()};
  arm::ReturnToRest(*this, path, slotsLeft ? kMoveSeconds : kLastReturnSeconds);
}

std::string WeldingArmController::Validate() const {
  if (!RigTarget || transform().GetChild(0) != RigTarget.get())
    return "RigTarget must be child 0 of the arm's object (the hand's target, holding the piece in "
           "hand)";
  if (!RefPoint || !idlePoint)
    return "RefPoint and idlePoint must name the arm's via and rest points";
  if (!armHeadAnimator)
    return "armHeadAnimator must name the head's Animator (triggers Pull, Push, Idle)";
  if (!panelscript) return "panelscript must name the PanelPc that powers this arm";
  if (!basket || !basket->GetComponent<Basket>()) return "basket must name an object with a Basket";
  for (const auto* b : {&basket1, &basket2, &basket3})
    if (*b && !BasketOn(b->get()))
      return "basket1, basket2 and basket3 must each name an object with a Basket, or null";
  if (!DummyArea) return "DummyArea must name the dummy area whose dummies this arm welds";
  if (!kaynak) return "kaynak must name the weld's ParticleSystem";
  return {};
}

FL_REGISTER_COMPONENT(WeldingArmController)

}  // namespace game
