// Planes straight from the matrix's rows: x + w >= 0 is (row3 + row0) . p >= 0, and so on.
#include "render/frustum.h"

#include <initializer_list>

namespace render {

Frustum::Frustum(const engine::Mat4& m) {
  auto row = [&](int i) { return engine::Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const engine::Vec4 w = row(3);
  int n = 0;
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {1.0f, -1.0f}) {
      const engine::Vec4 plane = w + row(axis) * sign;
      const float length = glm::length(engine::Vec3(plane));
      planes_[n++] = length > 0 ? plane / length : plane;
    }
}

bool Frustum::MayTouch(engine::Vec3 centre, float radius) const {
  for (const engine::Vec4& p : planes_)
    if (glm::dot(engine::Vec3(p), centre) + p.w < -radius) return false;
  return true;
}

}  // namespace render
