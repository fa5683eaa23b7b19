// ChargeGlow: a tap while the hint shows lights the bars for holdSeconds.
#include "game/ui/charge_glow.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"

namespace game {

// Start records each bar's first material, LateUpdate turns taps into a deadline, and Show swaps
// that first slot when the glow state flips. Show restores from the recorded list, so Start has to
// fill it first.
void ChargeGlow::Start() {
  own_.clear();
  // A missing bar still adds an empty entry, so own_[i] keeps matching bars[i].
  for (const engine::Ref<engine::Renderer>& bar : bars)
    own_.push_back(bar && !bar->materials.empty() ? bar->materials[0]
                                                  : engine::AssetRef<engine::Material>());
}

void ChargeGlow::LateUpdate() {
  const double now = engine().time().frameTime;
  const bool charging = hint && hint->activeInHierarchy();
  // Another tap moves the deadline instead of adding to it: taps at 1.0 and 1.1 s with a hold of
  // 0.25 s light the bars until 1.35 s.
  if (charging && engine().Get<engine::Input>().GetMouseButtonDown(0))
    glowUntil_ = now + holdSeconds;
  const bool glowing = charging && now < glowUntil_;
  if (glowing != glowing_) Show(glowing);
}

void ChargeGlow::Show(bool glowing) {
  glowing_ = glowing;
  for (size_t i = 0; i < bars.size() && i < own_.size(); ++i)
    if (engine::Renderer* bar = bars[i].get(); bar && !bar->materials.empty())
      bar->materials[0] = glowing ? glow : own_[i];
}

std::string ChargeGlow::Validate() const {
  if (!glow) return "glow must name a material";
  if (!(holdSeconds > 0)) return "holdSeconds must be positive";
  return {};
}

FL_REGISTER_COMPONENT(ChargeGlow)

}  // namespace game
