// arm: the loaded flag, the catch and the release of the simple catching arm.
#include "game/production/catching_arm.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"
#include "game/player/player_trigger_controller.h"

namespace game {
namespace {

constexpr const char* kCaughtTag = "Wood1";  // a caught item no longer counts as wood
constexpr float kLeaveZ = -5;                // world Z that a released item slides to
constexpr float kLeaveSeconds = 1;

}  // namespace

void arm::Start() {
  Arm = GetComponent<engine::Animator>();
  DedectorScript = Dedector ? Dedector->GetComponent<game::Dedector>() : nullptr;
}

// "isLoaded" is never set back to false.
void arm::Update() {
  const PlayerTriggerController* carrier = PlayerTriggerController::Instance();
  if (Stock && Stock->transform().childCount() > 0 && carrier && !carrier->UnLoadingArea && Arm)
    Arm->SetBool("isLoaded", true);
  if (DedectorScript && DedectorScript->isCatched) Catch();
}

// With an empty stock there is nothing to catch: the touch stays reported until an item is
// there to take.
void arm::Catch() {
  if (!Stock || Stock->transform().childCount() == 0) return;
  if (Arm) Arm->SetTrigger("isCatch");
  engine::Transform& stock = Stock->transform();
  CatchedObj = &stock.GetChild(stock.childCount() - 1)->gameObject();
  engine::Transform& caught = CatchedObj->transform();
  caught.SetParent(&Dedector->transform(), true);
  caught.SetLocalPosition({0, 0, 0});
  CatchedObj->tag = kCaughtTag;
  if (PlayerTriggerController* carrier = PlayerTriggerController::Instance())
    carrier->UnStackCount -= 1;
  DedectorScript->isCatched = false;
}

void arm::Leaving() {
  if (!CatchedObj) return;
  engine::Transform& caught = CatchedObj->transform();
  caught.SetParent(nullptr, true);
  engine::tween::MoveZ(caught, kLeaveZ, kLeaveSeconds);
}

FL_REGISTER_COMPONENT(arm)

}  // namespace game
