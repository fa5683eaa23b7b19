// ChargeGauge: a gauge over a battery or panel computer that the game's camera can read from
// afar. Its fill follows the store's own charge bar (the shown model's bar, whose height is the
// charge over the maximum), and the generator's pad glows while its dwell fill is up, that is
// from the moment the player steps on until he leaves. Looks only: no rule, timing or stored
// value depends on it.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/media/material.h"
#include "engine/media/renderer.h"
#include "engine/ui/image.h"

namespace game {

class ChargeGauge : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>>
      bars;                           // every model's charge bar; the shown one counts
  engine::Ref<engine::Image> fill;    // the gauge's fill (a horizontal fill image)
  engine::Ref<engine::Image> dwell;   // the generator's dwell fill
  engine::Ref<engine::Renderer> pad;  // the generator's pad
  engine::AssetRef<engine::Material> padGlow;
  engine::Color emptyColor{1, 0.55f, 0.2f, 1};      // the fill's colour near empty ...
  engine::Color fullColor{0.24f, 0.86f, 0.52f, 1};  // ... and full

  // The shown bar's height, 0..1; 0 without a shown bar.
  float Level() const;
  bool padGlowing() const { return glowing_; }

  void Start() override;
  void LateUpdate() override;
  std::string Validate() const override;

  FL_COMPONENT(ChargeGauge, engine::Component,
               FL_FIELDS(bars, fill, dwell, pad, padGlow, emptyColor, fullColor), FL_OPS())

 private:
  engine::AssetRef<engine::Material> padOwn_;
  bool glowing_ = false;
};

}  // namespace game
