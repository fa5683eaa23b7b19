// Batery: set-up from the stored level and the per-frame clamp, bar, full flag and indicator.
#include "game/production/batery.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"
#include "game/foundation/progress_keys.h"
#include "game/production/charge_rules.h"

namespace game {

// A tag or stored level that names no model leaves the battery without one: it then only
// clamps its charge and keeps its full flag.
void Batery::Start() {
  const keys::IntKey* key = keys::BatteryLevelKeyForTag(gameObject().tag);
  if (!key) return;
  const int level = keys::Get(engine().prefs(), *key);
  const float maximum = charge::MaxChargeForLevel(level);
  if (maximum == 0) return;
  bateryCharge = 0;
  maxCharge = maximum;
  batery = &transform().GetChild(level)->gameObject();
  batery->SetActive(true);
  energy =
      batery->transform().GetChild(kIndicatorChild)->gameObject().GetComponent<engine::Animator>();
}

void Batery::Update() {
  if (bateryCharge < 0) bateryCharge = 0;
  UpdateBar();
  batteryIsFull = bateryCharge >= maxCharge;
  UpdateIndicator();
}

// A new one-second tween every frame, so the bar follows the charge about a second behind.
void Batery::UpdateBar() {
  const float f = charge::BarFactor(maxCharge);
  if (f == 0 || !batery) return;
  engine::Transform* bar = batery->transform().GetChild(kBarChild);
  if (!bar) return;
  engine::tween::Scale(*bar, {1, bateryCharge * f, 1}, charge::kBarSeconds);
}

// One of the two triggers every frame.
void Batery::UpdateIndicator() {
  if (!energy) return;
  energy->SetTrigger(bateryCharge > 0 ? "acil" : "kapan");
}

std::string Batery::Validate() const {
  if (!keys::BatteryLevelKeyForTag(gameObject().tag)) return {};
  for (int level = 0; level < kLevels; ++level) {
    const engine::Transform* model = transform().GetChild(level);
    if (!model) return "a battery needs its three models as children 0, 1 and 2";
    const engine::Transform* indicator = model->GetChild(kIndicatorChild);
    if (!indicator || !indicator->gameObject().GetComponent<engine::Animator>())
      return "battery model " + std::to_string(level) +
             " needs the indicator's Animator on its child 0";
    if (!model->GetChild(kBarChild))
      return "battery model " + std::to_string(level) + " needs its charge bar as child 5";
  }
  return {};
}

FL_REGISTER_COMPONENT(Batery)

}  // namespace game
