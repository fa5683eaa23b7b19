// PanelGenerator: dwell, placing the player, the trickle and the taps, and the reset on any exit.
#include "game/production/panel_generator.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/media/haptics.h"
#include "engine/physics/collider.h"
#include "game/foundation/balance.h"
#include "game/foundation/tags.h"
#include "game/production/charge_rules.h"
#include "game/ui/sound_cue.h"

namespace game {
namespace {

constexpr const char* kPanelPose = "a";  // true while placed at a panel computer that is not full
constexpr const char* kLeavePanelPose = "exitPanelArea";

}  // namespace

// Dwell, placing the player, charging: the steps the battery's generator runs alike.
void PanelGenerator::Update() {
  charge::RunFrame(*this);
}

bool PanelGenerator::waitSecond(float moveDelay) {
  return charge::WaitSecond(delayTimer, FillImage.get(), moveDelay, engine().time().deltaTime);
}

// Unlike the battery's generator, a full panel computer gets no arrival amount.
void PanelGenerator::PlacePlayer() {
  if (tapfeedback) tapfeedback->SetActive(true);
  if (!panelPcScript->panelIsFull)
    panelPcScript->panelCharge += balance::Float(engine(), balance::kArrival);
  charge::HoldPlayer(*this);
  if (Player) Player->SetEulerAngles(charge::PlacedFacing(gameObject().tag));
}

// While placed. At a full panel computer "a" is set and cleared in the same frame, so it ends
// false; the hint shows only at the first level (maximum 1).
void PanelGenerator::Charge() {
  if (playerAnimator) playerAnimator->SetBool(kPanelPose, true);
  if (panelPcScript->panelIsFull) {
    if (playerAnimator) playerAnimator->SetBool(kPanelPose, false);
    charge::SetHintActive(taptapimage.get(), false);
    return;
  }
  panelPcScript->panelCharge += balance::Float(engine(), balance::kTrickle);
  if (engine().Get<engine::Input>().GetMouseButtonDown(0)) {
    engine().Get<engine::Haptics>().Medium();
    SoundCue::Play(FeedbackSound::ChargeTap);
    panelPcScript->panelCharge += balance::Float(engine(), balance::kTap);
  }
  if (panelPcScript->maxCharge == 1) charge::SetHintActive(taptapimage.get(), true);
}

void PanelGenerator::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& visitor = other.gameObject();
  if (visitor.CompareTag(tags::kPlayer)) isCanCharge = true;
  engine::Log::Debug(visitor.name);
}

// Whatever left (the player, a helper, any collider), charging starts over.
void PanelGenerator::OnTriggerExit(engine::Collider&) {
  if (tapfeedback) tapfeedback->SetActive(false);
  if (playerAnimator) {
    playerAnimator->SetTrigger(kLeavePanelPose);
    playerAnimator->SetBool(kPanelPose, false);
  }
  charge::ReleasePlayer(*this);
}

std::string PanelGenerator::Validate() const {
  if (!panelPcScript) return "panelPcScript must name the PanelPc that this generator charges";
  return {};
}

FL_REGISTER_COMPONENT(PanelGenerator)

}  // namespace game
