// PanelPc: set-up from the stored level and the per-frame clamp, bar, full flag and screen.
#include "game/production/panel_pc.h"

#include "engine/core/engine.h"
#include "engine/tween/transform_tweens.h"
#include "game/foundation/progress_keys.h"
#include "game/production/charge_rules.h"

namespace game {
namespace {

constexpr const char* kLeavePanelPose = "exitPanelArea";

}  // namespace

// A tag or stored level that names no model leaves the panel computer without one: it then
// only clamps its charge and keeps its full flag.
void PanelPc::Start() {
  const keys::IntKey* key = keys::PanelLevelKeyForTag(gameObject().tag);
  if (!key) return;
  const int level = keys::Get(engine().prefs(), *key);
  const float maximum = charge::MaxChargeForLevel(level);
  if (maximum == 0) return;
  panelCharge = 0;
  maxCharge = maximum;
  panel = &transform().GetChild(level + kFirstModelChild)->gameObject();
  pcbattery = panel->transform().GetChild(kBarChild);
  panel->SetActive(true);
}

void PanelPc::Update() {
  if (panelCharge < 0) panelCharge = 0;
  UpdateBar();
  UpdateFull();
  if (panelscreen) panelscreen->SetTrigger(panelCharge > 0 ? "acil" : "kapan");
}

// A new one-second tween every frame, so the bar follows the charge about a second behind.
void PanelPc::UpdateBar() {
  const float f = charge::BarFactor(maxCharge);
  if (f == 0 || !pcbattery) return;
  engine::tween::Scale(*pcbattery, {1, panelCharge * f, 1}, charge::kBarSeconds);
}

// The player's animator hears "exitPanelArea" on every frame while the panel is full.
void PanelPc::UpdateFull() {
  if (panelCharge >= maxCharge) {
    panelIsFull = true;
    if (playerAnimator) playerAnimator->SetTrigger(kLeavePanelPose);
  } else {
    panelIsFull = false;
  }
}

std::string PanelPc::Validate() const {
  if (!keys::PanelLevelKeyForTag(gameObject().tag)) return {};
  for (int level = 0; level < kLevels; ++level) {
    const engine::Transform* model = transform().GetChild(level + kFirstModelChild);
    if (!model) return "a panel computer needs its three models as children 1, 2 and 3";
    if (!model->GetChild(kBarChild))
      return "panel model " + std::to_string(level) + " (child " +
             std::to_string(level + kFirstModelChild) + ") needs its charge bar as child 2";
  }
  return {};
}

FL_REGISTER_COMPONENT(PanelPc)

}  // namespace game
