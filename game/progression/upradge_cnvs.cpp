// UpradgeCnvs: the player's entry and exit, the per-frame open or close, the dwell timer.
#include "game/progression/upradge_cnvs.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "game/foundation/tags.h"

namespace game {

void UpradgeCnvs::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(tags::kPlayer)) return;
  isCanUpradge = true;
  SetJoystickLimit(kHoldLimit);
}

// The dwell is measured afresh on every entry.
void UpradgeCnvs::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject().CompareTag(tags::kPlayer)) return;
  isCanUpradge = false;
  SetJoystickLimit(0);
  delayTimer = 0;
  if (FillImage) FillImage->fillAmount = 0;
}

// Outside the zone the panel is held closed every frame; inside it stays as it is until the
// dwell is over.
void UpradgeCnvs::Update() {
  if (!inccanvas) return;
  if (!isCanUpradge)
    inccanvas->SetActive(false);
  else if (waitSecond(kDwellSeconds))
    inccanvas->SetActive(true);
}

bool UpradgeCnvs::waitSecond(float moveDelay) {
  delayTimer += engine().time().deltaTime;
  if (moveDelay <= delayTimer) return true;
  if (FillImage) FillImage->fillAmount = delayTimer * (1 / moveDelay);
  return false;
}

void UpradgeCnvs::SetJoystickLimit(float limit) {
  if (playerController) playerController->joysticklimit = limit;
}

std::string UpradgeCnvs::Validate() const {
  if (!playerController) return "playerController must be the player's PlayerController";
  if (!inccanvas) return "inccanvas must be the upgrade panel";
  if (!FillImage) return "FillImage must be the zone's dwell image";
  return {};
}

FL_REGISTER_COMPONENT(UpradgeCnvs)

}  // namespace game
