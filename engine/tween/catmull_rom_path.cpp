// Catmull-Rom evaluation and the arc-length table behind constant-speed path tweens.
#include "engine/tween/catmull_rom_path.h"

#include <algorithm>

namespace engine {
namespace {

// Points closer than this are one point: a zero-length span would bend the curve backwards
// (its end tangent points at the next point while its chord is empty).
constexpr float kSamePoint = 1e-4f;

}  // namespace

void CatmullRomPath::Append(Vec3 p) {
  if (!points_.empty() && glm::length(p - points_.back()) < kSamePoint) {
    // The first point stays where the path starts; a later one takes the given position, so the
    // path still ends exactly on its last point.
    if (points_.size() > 1) points_.back() = p;
    return;
  }
  points_.push_back(p);
}

void CatmullRomPath::Build(Vec3 first, std::span<const Vec3> rest) {
  points_.clear();
  Append(first);
  for (const Vec3& p : rest) Append(p);
  Sample();
}

void CatmullRomPath::Build(std::span<const Vec3> points) {
  points_.clear();
  for (const Vec3& p : points) Append(p);
  Sample();
}

void CatmullRomPath::Sample() {
  samples_.clear();
  lengths_.clear();
  if (points_.empty()) return;
  samples_.push_back(points_.front());
  lengths_.push_back(0);
  const int spans = pointCount() - 1;
  for (int s = 0; s < spans; ++s) {
    for (int k = 1; k <= kResolution; ++k) {
      // The span's end is the given point itself, not the curve's rounding of it.
      Vec3 p = k == kResolution ? points_[s + 1] : Evaluate(s, static_cast<float>(k) / kResolution);
      lengths_.push_back(lengths_.back() + glm::length(p - samples_.back()));
      samples_.push_back(p);
    }
  }
}

Vec3 CatmullRomPath::Evaluate(int span, float t) const {
  const int last = pointCount() - 1;
  if (last < 1) return end();
  span = std::clamp(span, 0, last - 1);
  const Vec3 p1 = points_[span], p2 = points_[span + 1];
  const Vec3 p0 = span > 0 ? points_[span - 1] : 2.0f * p1 - p2;
  const Vec3 p3 = span + 2 <= last ? points_[span + 2] : 2.0f * p2 - p1;
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Vec3 CatmullRomPath::PointAtDistance(float distance) const {
  if (lengths_.size() < 2 || distance >= length()) return end();
  if (distance <= 0) return points_.front();
  // First sample beyond `distance`; the segment before it holds the point.
  const auto it = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
  const size_t segment = static_cast<size_t>(it - lengths_.begin()) - 1;
  const float a = lengths_[segment], b = lengths_[segment + 1];
  const float f = b > a ? (distance - a) / (b - a) : 0.0f;
  return samples_[segment] + (samples_[segment + 1] - samples_[segment]) * f;
}

}  // namespace engine
