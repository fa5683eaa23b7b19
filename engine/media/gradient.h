// Gradient: colour keys and alpha keys over 0..1, blended linearly between neighbouring keys
// and held flat before the first and after the last key.
#pragma once

#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace engine {

struct GradientColorKey {
  Color color;     // alpha ignored: alpha comes from the alpha keys
  float time = 0;  // 0..1
  FL_RECORD(GradientColorKey, FL_FIELDS(color, time))
};

struct GradientAlphaKey {
  float alpha = 1;  // 0..1
  float time = 0;   // 0..1
  FL_RECORD(GradientAlphaKey, FL_FIELDS(alpha, time))
};

struct Gradient {
  std::vector<GradientColorKey> colorKeys;  // none: white
  std::vector<GradientAlphaKey> alphaKeys;  // none: alpha 1

  // Colour keys `from` at 0 and `to` at 1, alpha 1 at both ends.
  static Gradient TwoKeys(Color from, Color to);
  Color Evaluate(float t) const;
  // Empty when every key is finite and within 0..1, else what is wrong.
  std::string Check() const;

  FL_RECORD(Gradient, FL_FIELDS(colorKeys, alphaKeys))
};

}  // namespace engine
