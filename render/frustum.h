// Frustum: the six clip planes of a view-projection matrix, so that a pass can leave out
// instances whose bounding sphere lies wholly outside what it draws. On llvmpipe every vertex of
// an instance is shaded before the triangles are clipped, so an instance off screen (or outside
// the shadow map's square) costs as much CPU as one in view.
#pragma once

#include "engine/core/math.h"

namespace render {

// The half extents, along the axes `linear` maps into, of a box with half extents `half` along its
// own: a box turned and scaled, and the box along the new axes around it.
inline engine::Vec3 BoxHalfExtents(const engine::Mat3& linear, engine::Vec3 half) {
  return glm::abs(linear[0]) * half.x + glm::abs(linear[1]) * half.y + glm::abs(linear[2]) * half.z;
}

class Frustum {
 public:
  explicit Frustum(const engine::Mat4& viewProjection);
  // False only when the sphere is entirely outside one of the planes (clip space -w..w).
  bool MayTouch(engine::Vec3 centre, float radius) const;

 private:
  engine::Vec4 planes_[6];  // xyz inward unit normal, w distance
};

}  // namespace render
