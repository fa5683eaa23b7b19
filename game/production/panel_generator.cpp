// PanelGenerator: dwell, placing the player, the trickle and the taps, and the reset on any exit.
#include "game/production/panel_generator.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/media/haptics.h"
#include "engine/physics/collider.h"
#include "engine/tween/transform_tweens.h"
#include "game/production/charge_rules.h"
#include "game/sites/site_tags.h"

namespace game {
namespace {

constexpr const char* kPanelPose = "a";  // true while placed at a panel computer that is not full
constexpr const char* kLeavePanelPose = "exitPanelArea";

}  // namespace

// The dwell keeps counting on every frame while isCanCharge holds, also after placing.
void PanelGenerator::Update() {
  if (!isCanCharge) return;
  if (waitSecond(charge::kDwellSeconds) && !icerdeyim) PlacePlayer();
  if (!icerdeyim) return;
  Charge();
}

bool PanelGenerator::waitSecond(float moveDelay) {
  return charge::WaitSecond(delayTimer, FillImage.get(), moveDelay, engine().time().deltaTime);
}

// Unlike the battery's generator, a full panel computer gets no arrival amount.
void PanelGenerator::PlacePlayer() {
  if (tapfeedback) tapfeedback->SetActive(true);
  if (!panelPcScript->panelIsFull) panelPcScript->panelCharge += charge::kArrival;
  icerdeyim = true;
  if (playerController) playerController->joysticklimit = charge::kHoldLimit;
  if (Player && point) engine::tween::Move(*Player, point->position(), charge::kGlideSeconds);
  if (Player) Player->SetEulerAngles(charge::PlacedFacing(gameObject().tag));
}

// While placed. At a full panel computer "a" is set and cleared in the same frame, so it ends
// false; the hint shows only at the first level (maximum 1).
void PanelGenerator::Charge() {
  if (playerAnimator) playerAnimator->SetBool(kPanelPose, true);
  if (panelPcScript->panelIsFull) {
    if (playerAnimator) playerAnimator->SetBool(kPanelPose, false);
    SetHintActive(false);
    return;
  }
  panelPcScript->panelCharge += charge::kTrickle;
  if (engine().Get<engine::Input>().GetMouseButtonDown(0)) {
    engine().Get<engine::Haptics>().Medium();
    panelPcScript->panelCharge += charge::kTap;
  }
  if (panelPcScript->maxCharge == 1) SetHintActive(true);
}

void PanelGenerator::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& visitor = other.gameObject();
  if (visitor.CompareTag(tags::kPlayer)) isCanCharge = true;
  engine::Log::Info(visitor.name);
}

// Whatever left (the player, a helper, any collider), charging starts over.
void PanelGenerator::OnTriggerExit(engine::Collider&) {
  if (tapfeedback) tapfeedback->SetActive(false);
  if (playerAnimator) {
    playerAnimator->SetTrigger(kLeavePanelPose);
    playerAnimator->SetBool(kPanelPose, false);
  }
  isCanCharge = false;
  icerdeyim = false;
  if (playerController) playerController->joysticklimit = 0;
  delayTimer = 0;
  if (FillImage) FillImage->fillAmount = 0;
  SetHintActive(false);
}

void PanelGenerator::SetHintActive(bool active) {
  if (taptapimage) taptapimage->gameObject().SetActive(active);
}

std::string PanelGenerator::Validate() const {
  if (!panelPcScript) return "panelPcScript must name the PanelPc that this generator charges";
  return {};
}

FL_REGISTER_COMPONENT(PanelGenerator)

}  // namespace game
