// ChargeGauge: read the shown bar and the dwell fill every frame, after the stores have updated.
#include "game/ui/charge_gauge.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace game {

// The first bar that is set and active in the hierarchy wins, so list order matters. Its local Y
// scale is clamped: 1.4 reads as 1, and no active bar gives 0.
float ChargeGauge::Level() const {
  for (const engine::Ref<engine::Transform>& bar : bars)
    if (bar && bar->gameObject().activeInHierarchy())
      return std::clamp(bar->localScale().y, 0.0f, 1.0f);
  return 0;
}

void ChargeGauge::Start() {
  // Kept so that LateUpdate can put it back when the glow ends.
  if (pad && !pad->materials.empty()) padOwn_ = pad->materials[0];
}

void ChargeGauge::LateUpdate() {
  if (fill) {
    const float level = Level();
    fill->fillAmount = level;
    // Linear blend per channel: from 0.2 to 0.8 at level 0.5 gives 0.5. Alpha stays as it was.
    auto mix = [level](float a, float b) { return a + (b - a) * level; };
    fill->color = {mix(emptyColor.r, fullColor.r), mix(emptyColor.g, fullColor.g),
                   mix(emptyColor.b, fullColor.b), fill->color.a};
  }
  const bool glowing = dwell && dwell->fillAmount > 0;
  // The material is swapped only when the glow state changes.
  if (glowing == glowing_ || !pad || pad->materials.empty()) return;
  glowing_ = glowing;
  pad->materials[0] = glowing ? padGlow : padOwn_;
}

std::string ChargeGauge::Validate() const {
  if (pad && !padGlow) return "padGlow must name a material when a pad is set";
  return {};
}

FL_REGISTER_COMPONENT(ChargeGauge)

}  // namespace game
