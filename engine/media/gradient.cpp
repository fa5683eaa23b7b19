// Gradient evaluation. Keys need not be sorted: each lookup takes the nearest key at or below
// t and the nearest at or above, so a list edited at run time stays valid.
#include "engine/media/gradient.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/media/asset_checks.h"

namespace engine {
namespace {

// Index of the nearest key at or below t and at or above t (either may be -1).
template <class Key>
std::pair<int, int> Neighbours(const std::vector<Key>& keys, float t) {
  int lo = -1, hi = -1;
  for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
    float k = keys[i].time;
    if (k <= t && (lo < 0 || k > keys[lo].time)) lo = i;
    if (k >= t && (hi < 0 || k < keys[hi].time)) hi = i;
  }
  return {lo, hi};
}

float Fraction(float a, float b, float t) {
  return b > a ? (t - a) / (b - a) : 0.0f;
}

}  // namespace

Gradient Gradient::TwoKeys(Color from, Color to) {
  Gradient g;
  g.colorKeys = {{from, 0}, {to, 1}};
  g.alphaKeys = {{1, 0}, {1, 1}};
  return g;
}

Color Gradient::Evaluate(float t) const {
  if (std::isnan(t)) t = 0;  // a finite t always has a neighbour on at least one side
  Color out{1, 1, 1, 1};
  if (!colorKeys.empty()) {
    auto [lo, hi] = Neighbours(colorKeys, t);
    const Color& a = colorKeys[lo >= 0 ? lo : hi].color;
    const Color& b = colorKeys[hi >= 0 ? hi : lo].color;
    float f = (lo >= 0 && hi >= 0) ? Fraction(colorKeys[lo].time, colorKeys[hi].time, t) : 0.0f;
    out.r = a.r + (b.r - a.r) * f;
    out.g = a.g + (b.g - a.g) * f;
    out.b = a.b + (b.b - a.b) * f;
  }
  if (!alphaKeys.empty()) {
    auto [lo, hi] = Neighbours(alphaKeys, t);
    float a = alphaKeys[lo >= 0 ? lo : hi].alpha;
    float b = alphaKeys[hi >= 0 ? hi : lo].alpha;
    float f = (lo >= 0 && hi >= 0) ? Fraction(alphaKeys[lo].time, alphaKeys[hi].time, t) : 0.0f;
    out.a = a + (b - a) * f;
  }
  return out;
}

std::string Gradient::Check() const {
  auto badTime = [](float t) { return !std::isfinite(t) || t < 0 || t > 1; };
  for (const auto& k : colorKeys) {
    if (badTime(k.time)) return Str("gradient colour key time ", k.time, " must be within 0..1");
    if (std::string bad = CheckColor("gradient colour key", k.color); !bad.empty()) return bad;
  }
  for (const auto& k : alphaKeys) {
    if (badTime(k.time)) return Str("gradient alpha key time ", k.time, " must be within 0..1");
    if (!(k.alpha >= 0 && k.alpha <= 1))
      return Str("gradient alpha ", k.alpha, " must be within 0..1");
  }
  return {};
}

}  // namespace engine
