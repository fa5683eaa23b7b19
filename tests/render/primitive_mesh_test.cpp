// The built-in meshes: sizes as documented, closed outward-facing triangles, unit normals that
// agree with the faces they belong to.
#include <gtest/gtest.h>

#include "render/primitive_mesh.h"

namespace render {
namespace {

using engine::MeshPrimitive;
using engine::Vec3;

struct Expected {
  MeshPrimitive mesh;
  const char* name;
  Vec3 min, max;
};

const Expected kCases[] = {
    {MeshPrimitive::Box, "Box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {MeshPrimitive::Sphere, "Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {MeshPrimitive::Cylinder, "Cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {MeshPrimitive::Capsule, "Capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {MeshPrimitive::Cone, "Cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {MeshPrimitive::Plane, "Plane", {-5, 0, -5}, {5, 0, 5}},
};

class PrimitiveMeshTest : public testing::TestWithParam<Expected> {};

TEST_P(PrimitiveMeshTest, HasTheDocumentedExtent) {
  const MeshData m = BuildPrimitive(GetParam().mesh);
  ASSERT_FALSE(m.vertices.empty());
  Vec3 lo(1e9f), hi(-1e9f);
  for (const MeshVertex& v : m.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(lo[axis], GetParam().min[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(hi[axis], GetParam().max[axis], 1e-4f) << "axis " << axis;
  }
}

TEST_P(PrimitiveMeshTest, TrianglesFaceOutwardWithMatchingNormals) {
  const MeshData m = BuildPrimitive(GetParam().mesh);
  ASSERT_EQ(m.indices.size() % 3, 0u);
  ASSERT_FALSE(m.indices.empty());
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[t + k], m.vertices.size());
    const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
    const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    ASSERT_GT(glm::length(face), 0) << "degenerate triangle " << t / 3;
    const Vec3 centroid = (a.position + b.position + c.position) / 3.0f;
    if (GetParam().mesh == MeshPrimitive::Plane) {
      EXPECT_GT(face.y, 0) << "the plane faces +Y";
    } else {
      // Every shape is convex around its origin: the face points away from it.
      EXPECT_GT(glm::dot(face, centroid), 0) << "triangle " << t / 3 << " faces inwards";
    }
    for (const MeshVertex* v : {&a, &b, &c}) {
      EXPECT_NEAR(glm::length(v->normal), 1, 1e-4f);
      EXPECT_GT(glm::dot(v->normal, face), 0) << "normal disagrees with triangle " << t / 3;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllPrimitives, PrimitiveMeshTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Expected>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace render
