// The built-in meshes, as drawn and as the shadow map's depth pass draws them: sizes as
// documented, closed outward-facing triangles, unit normals that agree with the faces they
// belong to.
#include "render/primitive_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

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

struct Builder {
  const char* name;
  MeshDetail detail;
  MeshData build(MeshPrimitive mesh) const { return BuildPrimitive(mesh, detail); }
};

const Builder kBuilders[] = {
    {"full", MeshDetail::Full}, {"medium", MeshDetail::Medium}, {"low", MeshDetail::Low}};

class PrimitiveMeshTest : public testing::TestWithParam<Expected> {};

TEST_P(PrimitiveMeshTest, HasTheDocumentedExtent) {
  for (const Builder& builder : kBuilders) {
    SCOPED_TRACE(builder.name);
    const MeshData m = builder.build(GetParam().mesh);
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
}

TEST_P(PrimitiveMeshTest, TrianglesFaceOutwardWithMatchingNormals) {
  for (const Builder& builder : kBuilders) {
    SCOPED_TRACE(builder.name);
    const MeshData m = builder.build(GetParam().mesh);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_FALSE(m.indices.empty());
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[t + k], m.vertices.size());
      const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                       &c = m.vertices[m.indices[t + 2]];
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
}

// The depth pass draws only the faces turned towards the light, which is right only for closed
// shapes: every edge, by position, is walked once each way by the triangles on its two sides.
TEST_P(PrimitiveMeshTest, ShapesOtherThanThePlaneAreClosed) {
  if (GetParam().mesh == MeshPrimitive::Plane) GTEST_SKIP() << "the plane is one open sheet";
  using Point = std::tuple<long, long, long>;
  auto point = [](Vec3 p) {
    return Point{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
  };
  for (const Builder& builder : kBuilders) {
    SCOPED_TRACE(builder.name);
    const MeshData m = builder.build(GetParam().mesh);
    std::map<std::pair<Point, Point>, int> edges;  // directed edge -> times walked
    for (size_t t = 0; t < m.indices.size(); t += 3)
      for (int k = 0; k < 3; ++k)
        ++edges[{point(m.vertices[m.indices[t + k]].position),
                 point(m.vertices[m.indices[t + (k + 1) % 3]].position)}];
    for (const auto& [edge, count] : edges) {
      EXPECT_EQ(count, 1) << "an edge walked twice the same way";
      const auto back = edges.find({edge.second, edge.first});
      EXPECT_TRUE(back != edges.end() && back->second == count) << "an open edge";
    }
  }
}

TEST(PrimitiveDetail, CoarserLevelsOfRoundedShapesHaveFarFewerTriangles) {
  for (MeshPrimitive mesh : {MeshPrimitive::Sphere, MeshPrimitive::Capsule}) {
    const size_t full = BuildPrimitive(mesh, MeshDetail::Full).indices.size();
    const size_t medium = BuildPrimitive(mesh, MeshDetail::Medium).indices.size();
    EXPECT_LT(medium * 3, full);
    EXPECT_LT(BuildPrimitive(mesh, MeshDetail::Low).indices.size() * 2, medium);
  }
}

// The depth pass culls the back faces of closed meshes only: an open or mis-wound one casts
// with both faces, so a mistake here loses shadows.
TEST(ClosedSurface, TellsClosedMeshesFromOpenOrMisWoundOnes) {
  for (const Expected& shape : kCases)
    EXPECT_EQ(IsClosedSurface(BuildPrimitive(shape.mesh, MeshDetail::Low)),
              shape.mesh != MeshPrimitive::Plane)
        << shape.name;
  MeshData holed = BuildPrimitive(MeshPrimitive::Box);
  holed.indices.resize(holed.indices.size() - 3);
  EXPECT_FALSE(IsClosedSurface(holed)) << "a box with a missing triangle";
  MeshData flipped = BuildPrimitive(MeshPrimitive::Box);
  std::swap(flipped.indices[0], flipped.indices[1]);
  EXPECT_FALSE(IsClosedSurface(flipped)) << "a box with a triangle wound inwards";
  EXPECT_FALSE(IsClosedSurface(MeshData{})) << "nothing";
}

// Model files give every triangle its own corners; the passes draw them welded.
TEST(WeldVertices, MergesEqualCornersAndKeepsEveryTriangle) {
  const MeshData box = BuildPrimitive(MeshPrimitive::Box);
  MeshData soup;  // the box as a file writes it: three vertices per triangle
  for (uint32_t index : box.indices) {
    soup.indices.push_back(static_cast<uint32_t>(soup.vertices.size()));
    soup.vertices.push_back(box.vertices[index]);
  }
  const MeshData whole = WeldVertices(soup, WeldBy::WholeVertex);
  const MeshData corners = WeldVertices(soup, WeldBy::Position);
  EXPECT_EQ(whole.vertices.size(), 24u) << "four per face: the faces' normals differ";
  EXPECT_EQ(corners.vertices.size(), 8u);
  for (const MeshData* welded : {&whole, &corners}) {
    ASSERT_EQ(welded->indices.size(), soup.indices.size());
    for (size_t i = 0; i < soup.indices.size(); ++i)
      EXPECT_EQ(welded->vertices[welded->indices[i]].position,
                soup.vertices[soup.indices[i]].position);
  }
  for (size_t i = 0; i < soup.indices.size(); ++i)
    EXPECT_EQ(whole.vertices[whole.indices[i]].normal, soup.vertices[soup.indices[i]].normal);
  EXPECT_TRUE(IsClosedSurface(corners));
}

INSTANTIATE_TEST_SUITE_P(AllPrimitives, PrimitiveMeshTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Expected>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace render
