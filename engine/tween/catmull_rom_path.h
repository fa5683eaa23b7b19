// CatmullRomPath: a uniform Catmull-Rom curve through points, sampled at kResolution segments per
// span; a tween moves along the sampled polyline by arc length, so at constant speed.
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class CatmullRomPath {
 public:
  static constexpr int kResolution = 10;

  // The curve runs through `first`, then every point of `rest`. The end tangents come from
  // mirrored neighbours (2 P0 - P1 and 2 Pn - Pn-1), so two points give the straight segment.
  // A point that coincides with the one before it (within a tenth of a millimetre) joins it.
  // Reuses its storage: rebuilding a path of no more points allocates nothing.
  void Build(Vec3 first, std::span<const Vec3> rest);
  void Build(std::span<const Vec3> points);

  // Length of the sampled curve (the sum of its kResolution segments per span).
  float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
  int pointCount() const { return static_cast<int>(points_.size()); }
  Vec3 end() const { return points_.empty() ? Vec3(0) : points_.back(); }

  // The point at arc length `distance` (clamped to [0, length()]) along the sampled polyline:
  // every given point is a sample, so the path passes through each of them exactly.
  Vec3 PointAtDistance(float distance) const;
  // The curve at span `span` (0 .. pointCount() - 2) and parameter t in [0, 1].
  Vec3 Evaluate(int span, float t) const;

 private:
  void Append(Vec3 p);
  void Sample();

  std::vector<Vec3> points_;
  std::vector<Vec3> samples_;   // spans * kResolution + 1, the first and last are the ends
  std::vector<float> lengths_;  // cumulative length at each sample
};

}  // namespace engine
