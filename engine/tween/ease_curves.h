// The easing equations, inline so that the tween pass evaluates them without a call; other code
// calls EaseValue (ease.h).
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/tween/ease.h"

namespace engine::ease_curves {

// Turns normalised time into eased progress with stateless functions. Evaluate is the way in: it
// clamps the time, picks the curve from the enum and passes `param` on to the Back curves and
// Flash alone. Helpers such as InCirc rely on that clamp. Where an Elastic or Expo formula misses
// 0 or 1 at an end, the helper returns the end value itself, and the InOut helpers join two halves
// that meet at 0.5.
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kHalfPi = kPi / 2;
inline constexpr float kElasticPeriod = 0.3f;        // Penner's default period for In/Out
inline constexpr float kElasticInOutPeriod = 0.45f;  // 0.3 * 1.5 for InOut
inline constexpr float kBackInOutScale = 1.525f;     // Penner's overshoot scale for InOutBack

// Four parabolas that meet at height 1. Since n = d * d, the first reaches 1 at t = 1 / d; the
// others are centred on 1.5 / d, 2.25 / d and 2.625 / d and dip to 0.75, 0.9375 and 0.984375. The
// constants depend on each other: changing one alone makes the curve jump between arcs.
inline float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Amplitude 1, so Penner's phase shift is period / 4.
inline float InElastic(float t, float period) {
  // The formula misses 0 at the start: with period 0.3, t = 0 would give about -0.0005.
  if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
  float s = period / 4;
  return -std::exp2(10 * (t - 1)) * std::sin((t - 1 - s) * 2 * kPi / period);
}

inline float OutElastic(float t, float period) {
  // Here the end is off: with period 0.3, t = 1 would give about 1.0005.
  if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
  float s = period / 4;
  return std::exp2(-10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

inline float InOutElastic(float t) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
  const float p = kElasticInOutPeriod, s = p / 4;
  float u = 2 * t - 1;
  // At u = 0 the phase shift makes this -1, so both branches give 0.5 and the halves join without
  // a step.
  float wave = std::sin((u - s) * 2 * kPi / p);
  if (u < 0) return -0.5f * std::exp2(10 * u) * wave;
  return 0.5f * std::exp2(-10 * u) * wave + 1;
}

// Negative while t < s / (s + 1): the default overshoot 1.70158 pulls back until t is about 0.63,
// by about 0.1 at the deepest. An s of 0 leaves plain t^3.
inline float InBack(float t, float s) {
  return t * t * ((s + 1) * t - s);
}
inline float OutBack(float t, float s) {
  // u runs from -1 to 0, which makes the result 1 - InBack(1 - t, s).
  float u = t - 1;
  return u * u * ((s + 1) * u + s) + 1;
}
inline float InOutBack(float t, float s) {
  s *= kBackInOutScale;
  float u = 2 * t;
  if (u < 1) return 0.5f * u * u * ((s + 1) * u - s);
  u -= 2;
  return 0.5f * (u * u * ((s + 1) * u + s) + 2);
}

inline float InExpo(float t) {
  // 2^-10 is about 0.001, not 0, so the start needs its own case.
  return t <= 0 ? 0.0f : std::exp2(10 * (t - 1));
}
inline float OutExpo(float t) {
  return t >= 1 ? 1.0f : 1 - std::exp2(-10 * t);
}
inline float InOutExpo(float t) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
  if (t < 0.5f) return 0.5f * std::exp2(20 * t - 10);
  return 1 - 0.5f * std::exp2(-20 * t + 10);
}

inline float InCirc(float t) {
  // A t above 1 would put a negative number under the root and give NaN. For t = 0.6 the result is
  // 1 - 0.8 = 0.2.
  return 1 - std::sqrt(1 - t * t);
}
inline float OutCirc(float t) {
  float u = t - 1;
  return std::sqrt(1 - u * u);
}
inline float InOutCirc(float t) {
  float u = 2 * t;
  if (u < 1) return 0.5f * (1 - std::sqrt(1 - u * u));
  u -= 2;
  return 0.5f * (std::sqrt(1 - u * u) + 1);
}

// t^n, 1 - (1 - t)^n and the two mirrored halves.
template <int N>
inline float Pow(float t) {
  float r = t;
  // Multiplies N - 1 times, so N must be at least 1.
  for (int i = 1; i < N; ++i) r *= t;
  return r;
}
template <int N>
inline float InPow(float t) {
  return Pow<N>(t);
}
template <int N>
inline float OutPow(float t) {
  return 1 - Pow<N>(1 - t);
}
template <int N>
inline float InOutPow(float t) {
  // For N = 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
  if (t < 0.5f) return 0.5f * Pow<N>(2 * t);
  return 1 - 0.5f * Pow<N>(2 - 2 * t);
}

inline float Flash(float t, float count) {
  // At t = 1 the step index would equal `steps`, which is even, and the curve would finish on 0.
  if (t >= 1) return 1;
  // Two steps per flash, with a fractional count cut down: count 3 gives 6 steps and shows 1 in
  // steps 1, 3 and 5, first from t = 1/6 to 2/6.
  int steps = 2 * std::max(1, static_cast<int>(count));
  int step = static_cast<int>(t * static_cast<float>(steps));
  return (step & 1) ? 1.0f : 0.0f;
}

// EaseValue's body: progress at normalised time t, clamped to [0, 1]. Forced inline: the tween
// pass calls it once per tween and frame.
[[gnu::always_inline]] inline float Evaluate(Ease ease, float t, float param) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::InQuad:
      return InPow<2>(t);
    case Ease::OutQuad:
      return OutPow<2>(t);
    case Ease::InOutQuad:
      return InOutPow<2>(t);
    case Ease::InCubic:
      return InPow<3>(t);
    case Ease::OutCubic:
      return OutPow<3>(t);
    case Ease::InOutCubic:
      return InOutPow<3>(t);
    case Ease::InQuart:
      return InPow<4>(t);
    case Ease::OutQuart:
      return OutPow<4>(t);
    case Ease::InOutQuart:
      return InOutPow<4>(t);
    case Ease::InQuint:
      return InPow<5>(t);
    case Ease::OutQuint:
      return OutPow<5>(t);
    case Ease::InOutQuint:
      return InOutPow<5>(t);
    case Ease::InExpo:
      return InExpo(t);
    case Ease::OutExpo:
      return OutExpo(t);
    case Ease::InOutExpo:
      return InOutExpo(t);
    case Ease::InCirc:
      return InCirc(t);
    case Ease::OutCirc:
      return OutCirc(t);
    case Ease::InOutCirc:
      return InOutCirc(t);
    case Ease::InBack:
      return InBack(t, param);
    case Ease::OutBack:
      return OutBack(t, param);
    case Ease::InOutBack:
      return InOutBack(t, param);
    case Ease::InElastic:
      return InElastic(t, kElasticPeriod);
    case Ease::OutElastic:
      return OutElastic(t, kElasticPeriod);
    case Ease::InOutElastic:
      return InOutElastic(t);
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // Each half plays a bounce at double speed and half height: t = 0.25 gives 0.5 * (1 -
      // 0.765625), about 0.117.
      return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * (1 + OutBounce(2 * t - 1));
    case Ease::Flash:
      return Flash(t, param);
  }
  // Reached only by a value outside the enumerators, which then moves linearly.
  return t;
}

}  // namespace engine::ease_curves
