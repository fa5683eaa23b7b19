// DummyArea: the first dummy at creation and each next one, with the welding arms re-pointed.
#include "game/sales/dummy_area.h"

#include "engine/core/engine.h"
#include "game/foundation/progress_keys.h"
#include "game/production/welding_arm_controller.h"
#include "game/sales/dummy.h"
#include "game/sales/dummy_hierarchy.h"

namespace game {
namespace {

// The arm's child 0 is its hand target: a child under it is a piece in hand.
bool HoldsPiece(const engine::GameObject& arm) {
  const engine::Transform* hand = arm.transform().GetChild(0);
  return hand && hand->childCount() > 0;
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

// A negative "Tutorial" (never written by the game) places no dummy at all.
void DummyArea::Awake() {
  const int tutorial = keys::Get(engine().prefs(), keys::kTutorial);
  if (tutorial < 0) return;
  const engine::GameObject* holderTemplate = tutorial == 0 ? TutorialDummy.get() : Dummy.get();
  if (!holderTemplate) return;
  if (engine::GameObject* holder = CreateHolder(*holderTemplate)) PointArms(*holder);
}

void DummyArea::DummyCreate() {
  engine::PrefStore& prefs = engine().prefs();
  keys::Set(prefs, keys::kTutorial, keys::Get(prefs, keys::kTutorial) + 1);
  engine::GameObject* holder = Dummy ? CreateHolder(*Dummy) : nullptr;
  if (holder) PointArms(*holder);
  SendArmsToNewDummy();
}

engine::GameObject* DummyArea::CreateHolder(const engine::GameObject& holderTemplate) {
  return &engine().Instantiate(holderTemplate, &transform());
}

void DummyArea::PointArms(engine::GameObject& holder) {
  engine::Transform* dummyObject = holder.transform().GetChild(hierarchy::kHolderDummy);
  game::Dummy* dummy =
      dummyObject ? dummyObject->gameObject().GetComponent<game::Dummy>() : nullptr;
  for (const auto* arm : {&arm1, &arm2, &arm3})
    if (auto* controller = *arm ? (*arm)->GetComponent<WeldingArmController>() : nullptr)
      controller->dummyscript = dummy;
}

// An empty-handed arm with a step due keeps it: it serves the new dummy all the same.
void DummyArea::SendArmsToNewDummy() {
  for (const auto* arm : {&arm1, &arm2, &arm3}) {
    auto* controller = *arm ? (*arm)->GetComponent<WeldingArmController>() : nullptr;
    if (!controller) continue;
    if (HoldsPiece(**arm))
      controller->armState = ArmState::MovingToConveyor;
    else if (!StepDue(controller->armState))
      controller->armState = ArmState::Wait;
  }
}

std::string DummyArea::Validate() const {
  if (!Dummy || !TutorialDummy)
    return "Dummy and TutorialDummy must name the two dummy holder templates";
  for (const auto* arm : {&arm1, &arm2, &arm3})
    if (*arm && !(*arm)->GetComponent<WeldingArmController>())
      return "arm1, arm2 and arm3 must each name an object with a WeldingArmController, or null";
  if (!showplat1 || !showplat2 || !showplat3)
    return "showplat1, showplat2 and showplat3 must name the show platform slots";
  return {};
}

FL_REGISTER_COMPONENT(DummyArea)

}  // namespace game
