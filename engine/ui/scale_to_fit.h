// ScaleToFit: shrinks a UI element uniformly (its Transform's localScale, about its pivot) until
// its rect, placed where its anchors put it, lies inside the parent's rect with `margin` to
// spare; never grows it past maxScale. A screen's centred content keeps its design size on the
// phones it was made for and shrinks on a wide or short window instead of leaving it.
//
// Put it on a container whose own scale and position no tween drives (its children may animate
// freely): it rewrites the scale in LateUpdate whenever the fit changes.
#pragma once

#include "engine/core/component.h"

namespace engine {

class ScaleToFit final : public Component {
 public:
  float margin = 24;       // parent units kept free on every side
  float maxScale = 1;      // the scale when the rect fits as it is
  float minScale = 0.25f;  // below this the element is left at it (and overflows)

  // The scale the rect needs now (before any is applied).
  float FitScale();
  void Fit();

  void Awake() override { Fit(); }
  void LateUpdate() override { Fit(); }
  std::string Validate() const override;

  FL_COMPONENT(ScaleToFit, Component, FL_FIELDS(margin, maxScale, minScale), FL_OPS(Fit))
};

}  // namespace engine
