// DefaultDummy: its wiring before the first frame and its fixed earning.
#include "game/sales/default_dummy.h"

#include "game/foundation/balance.h"
#include "game/sales/dummy_hierarchy.h"
#include "game/sales/earning.h"

namespace game {

// Binds the references by child index, two from the platform root and one from this object, then
// starts the earning. A missing child leaves its reference null.
void DefaultDummy::Start() {
  engine::Transform* root = transform().parent();
  moneyarea = root ? root->GetChild(hierarchy::kRootSingleMoneyArea) : nullptr;
  // Looked up on this object, not on the root.
  engine::Transform* tek = transform().GetChild(hierarchy::kDefaultDummySingleMoney);
  moneytek = tek ? &tek->gameObject() : nullptr;
  engine::Transform* label = root ? root->GetChild(hierarchy::kRootWorthText) : nullptr;
  dummyworthtext = label ? label->gameObject().GetComponent<engine::Text>() : nullptr;
  EarnMoneyControl();
}

void DefaultDummy::EarnMoneyControl() {
  // The period is also the first delay, so nothing is earned at once: a period of 10 pays at 10,
  // 20, 30 seconds.
  const float period = balance::Float(engine(), balance::kEarningPeriod);
  InvokeRepeating("EarnMoneyStart", period, period);
}

void DefaultDummy::EarnMoneyStart() {
  // Without an area or a template the pulse is skipped, but the timer keeps running.
  if (!moneyarea || !moneytek) return;
  earning::DropSinglePickup(*moneytek, *moneyarea, balance::Int(engine(), balance::kFixedPulse),
                            dummyworthtext.get());
  // Unlike a displayed dummy's, the rise starts wherever the label stands.
  if (engine::Text* label = dummyworthtext.get()) earning::RiseLabel(*this, *label);
}

// Only Start binds the label, so calling EarnMoneyControl afterwards resumes the earning without
// it.
void DefaultDummy::EarnMoneyStop() {
  dummyworthtext = nullptr;
  CancelInvoke("EarnMoneyStart");
}

std::string DefaultDummy::Validate() const {
  // Templates are exempt from the placement checks.
  if (gameObject().isTemplate()) return {};
  // Checks the same child indices that Start reads.
  const engine::Transform* root = transform().parent();
  if (!root || !root->GetChild(hierarchy::kRootSingleMoneyArea) ||
      !root->GetChild(hierarchy::kRootWorthText))
    return "a default dummy must be child 3 of a show platform root with the worth text at child 1 "
           "and the single money area at child 4";
  if (!transform().GetChild(hierarchy::kDefaultDummySingleMoney))
    return "a default dummy needs its single money template at its own child 4";
  return {};
}

FL_REGISTER_COMPONENT(DefaultDummy)

}  // namespace game
