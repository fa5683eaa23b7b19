// ChargeGlow: the charge bar answers every tap while the player charges it: the fill of each of
// the store's bars takes the glowing material for a moment after a tap, and its own material
// again after. Looks only: no rule, timing or stored value depends on it.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/media/material.h"
#include "engine/media/renderer.h"

namespace game {

class ChargeGlow : public engine::Component {
 public:
  engine::Ref<engine::GameObject> hint;             // the generator's "TAP!": shown while charging
  std::vector<engine::Ref<engine::Renderer>> bars;  // the fill of every model's bar
  engine::AssetRef<engine::Material> glow;
  float holdSeconds = 0.25f;  // how long one tap lights the bars

  bool glowing() const { return glowing_; }

  void Start() override;
  void LateUpdate() override;
  std::string Validate() const override;

  FL_COMPONENT(ChargeGlow, engine::Component, FL_FIELDS(hint, bars, glow, holdSeconds), FL_OPS())

 private:
  void Show(bool glowing);

  std::vector<engine::AssetRef<engine::Material>> own_;  // each bar's material before any glow
  double glowUntil_ = -1;
  bool glowing_ = false;
};

}  // namespace game
