// Generator: dwell, placing the player, the trickle and the taps, and the reset on any exit.
#include "game/production/generator.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/media/haptics.h"
#include "engine/physics/collider.h"
#include "game/foundation/balance.h"
#include "game/foundation/tags.h"
#include "game/production/charge_rules.h"
#include "game/ui/sound_cue.h"

namespace game {
namespace {

constexpr const char* kChargingPose = "chargingarea";
constexpr const char* kPlayerTapState = "KolCevirme";
constexpr const char* kGeneratorTapState = "Generator";

// The generator sits two levels below its battery.
Batery* BatteryTwoLevelsUp(const engine::Transform& t) {
  const engine::Transform* parent = t.parent();
  const engine::Transform* battery = parent ? parent->parent() : nullptr;
  return battery ? battery->gameObject().GetComponent<Batery>() : nullptr;
}

// Plays `state` from its start unless it is already the current state.
void PlayUnlessCurrent(engine::Animator* animator, const char* state) {
  if (animator && !animator->IsInState(state)) animator->Play(state, 0, 0);
}

}  // namespace

void Generator::Start() {
  genarotorAnimator = GetComponent<engine::Animator>();
  bateryScript = BatteryTwoLevelsUp(transform());
}

// Dwell, placing the player, charging: the steps the panel generator runs alike.
void Generator::Update() {
  charge::RunFrame(*this);
}

bool Generator::waitSecond(float moveDelay) {
  return charge::WaitSecond(delayTimer, FillImage.get(), moveDelay, engine().time().deltaTime);
}

// The arrival amount is added even to a full battery.
void Generator::PlacePlayer() {
  if (tapfeedback) tapfeedback->SetActive(true);
  charge::HoldPlayer(*this);
  bateryScript->bateryCharge += balance::Float(engine(), balance::kArrival);
  if (playerAnimator) playerAnimator->SetBool(kChargingPose, true);
  if (Player) Player->SetEulerAngles(charge::PlacedFacing(gameObject().tag));
}

// While placed: the trickle and taps until the battery reports full, then the hint goes.
void Generator::Charge() {
  if (bateryScript->batteryIsFull) {
    charge::SetHintActive(taptapimage.get(), false);
    return;
  }
  bateryScript->bateryCharge += balance::Float(engine(), balance::kTrickle);
  charge::SetHintActive(taptapimage.get(), true);
  if (engine().Get<engine::Input>().GetMouseButtonDown(0)) Tap();
}

// Taps on later frames do not restart the two states while they still play.
void Generator::Tap() {
  PlayUnlessCurrent(playerAnimator.get(), kPlayerTapState);
  PlayUnlessCurrent(genarotorAnimator.get(), kGeneratorTapState);
  engine().Get<engine::Haptics>().Medium();
  SoundCue::Play(FeedbackSound::ChargeTap);
  bateryScript->bateryCharge += balance::Float(engine(), balance::kTap);
}

void Generator::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag(tags::kPlayer)) isCanCharge = true;
}

// Whatever left (the player, a helper, any collider), charging starts over: the player has to
// leave and come back to charge again.
void Generator::OnTriggerExit(engine::Collider&) {
  if (tapfeedback) tapfeedback->SetActive(false);
  if (playerAnimator) playerAnimator->SetBool(kChargingPose, false);
  charge::ReleasePlayer(*this);
}

std::string Generator::Validate() const {
  if (!BatteryTwoLevelsUp(transform()))
    return "a generator sits two levels below its Batery (its parent's parent)";
  return {};
}

FL_REGISTER_COMPONENT(Generator)

}  // namespace game
