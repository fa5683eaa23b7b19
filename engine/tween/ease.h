// Easing curves by their standard names: Penner's equations plus Flash. Each maps normalised
// time t in [0, 1] to progress, 0 at t = 0 and 1 at t = 1 (Back and Elastic leave [0, 1] between).
#pragma once

#include <cstdint>

#include "engine/core/reflection.h"

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  // Not Penner's: alternates between start (0) and end (1) in equal steps, the last step on the
  // end; its parameter is the number of times it shows the end value.
  Flash,
};
FL_ENUM(Ease, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic,
        InOutCubic, InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo,
        InOutExpo, InCirc, OutCirc, InOutCirc, InBack, OutBack, InOutBack, InElastic, OutElastic,
        InOutElastic, InBounce, OutBounce, InOutBounce, Flash)

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr float kFlashCount = 3;

// The parameter an ease uses when none is given: Back's overshoot, Flash's count, else 0.
constexpr float DefaultEaseParam(Ease ease) {
  switch (ease) {
    case Ease::InBack:
    case Ease::OutBack:
    case Ease::InOutBack:
      return kBackOvershoot;
    case Ease::Flash:
      return kFlashCount;
    default:
      return 0;
  }
}

// Progress at normalised time t (clamped to [0, 1]); `param` is Back's overshoot or Flash's count
// (a Flash count below 1 counts as 1) and is ignored by the other curves.
float EaseValue(Ease ease, float t, float param);
inline float EaseValue(Ease ease, float t) {
  return EaseValue(ease, t, DefaultEaseParam(ease));
}

}  // namespace engine
