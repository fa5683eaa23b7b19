// Image: a sprite (or, without one, a plain rectangle) filling its RectTransform, tinted by
// `color`, optionally only partly drawn: fillAmount of the rect, from fillOrigin, by fillMethod.
#pragma once

#include <string>

#include "engine/media/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial360 };
FL_ENUM(FillMethod, Horizontal, Vertical, Radial360)

class Image final : public Graphic {
 public:
  AssetRef<Sprite> sprite;  // null: a plain rectangle in `color`
  FillMethod fillMethod = FillMethod::Horizontal;
  // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  float fillAmount = 1;       // 0..1; the renderer clamps values that tweens overshoot
  bool fillClockwise = true;  // Radial360 only

  // Highest fillOrigin for the current method.
  int maxFillOrigin() const { return fillMethod == FillMethod::Radial360 ? 3 : 1; }
  float clampedFillAmount() const;

  std::string Validate() const override;

  FL_COMPONENT(Image, Graphic, FL_FIELDS(sprite, fillMethod, fillOrigin, fillAmount, fillClockwise),
               FL_OPS())
};

}  // namespace engine
