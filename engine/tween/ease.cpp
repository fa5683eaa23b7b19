// Penner's easing equations in normalised form (begin 0, change 1, duration 1), and Flash; the
// equations themselves are in ease_curves.h.
#include "engine/tween/ease.h"

#include "engine/tween/ease_curves.h"

namespace engine {

float EaseValue(Ease ease, float t, float param) {
  return ease_curves::Evaluate(ease, t, param);
}

}  // namespace engine
