// The bake input: floors and obstacles as triangles wound the way Recast reads them.
#include "engine/nav/nav_geometry.h"

#include <gtest/gtest.h>

#include "engine/nav/nav_mesh.h"
#include "tests/engine/nav/nav_scenarios.h"

using namespace engine;
using namespace engine::scenarios;

namespace {

// Checks the triangles collected from a scene as input for the navigation bake: their number,
// their winding and which objects contribute. The helpers read corners from the flat arrays and
// derive a normal from the corner order, so a triangle wound the wrong way shows up as a normal
// pointing the wrong way. Each test builds floors and obstacles in a fresh engine, collects the
// geometry and inspects it, and one goes on to bake it.
Vec3 Vertex(const NavGeometry& g, int triangle, int corner) {
  // The index list has three entries per triangle and the vertex list three floats per vertex.
  // Corner 2 of triangle 1 is entry 5, and if that holds vertex 4, its x is at float 12.
  const int v = g.triangles[static_cast<size_t>(triangle * 3 + corner)] * 3;
  return {g.vertices[static_cast<size_t>(v)], g.vertices[static_cast<size_t>(v + 1)],
          g.vertices[static_cast<size_t>(v + 2)]};
}

// Recast's normal: (v1 - v0) x (v2 - v0).
Vec3 Normal(const NavGeometry& g, int t) {
  return glm::cross(Vertex(g, t, 1) - Vertex(g, t, 0), Vertex(g, t, 2) - Vertex(g, t, 0));
}

TEST(NavGeometryTest, FloorTrianglesFaceUpHoweverTheFloorIsTurnedOrScaled) {
  struct Case {
    Vec3 euler, scale;
    float area;
  };
  const Case cases[] = {
      {{0, 0, 0}, {1, 1, 1}, 40}, {{0, 45, 0}, {1, 1, 1}, 40}, {{0, 0, 0}, {-2, 1, 3}, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.euler.y << " scale x " << c.scale.x);
    Engine e;
    NavMeshSurface& floor = AddFloor(e, {4, 10});
    floor.transform().SetEulerAngles(c.euler);
    floor.transform().SetLocalScale(c.scale);
    const NavGeometry g = CollectNavGeometry(e);
    ASSERT_EQ(g.triangleCount(), 2);
    float area = 0;
    for (int t = 0; t < 2; ++t) {
      EXPECT_GT(Normal(g, t).y, 0);
      // The cross product is twice as long as the triangle is large, hence the half.
      area += glm::length(Normal(g, t)) * 0.5f;
    }
    EXPECT_NEAR(area, c.area, 1e-3f);
  }
}

// A floor narrower than a few cells (a thin strip, a coarse cell, a floor scaled down) is
// refused with a message; at the smallest size taken, the bake runs through Recast whole.
TEST(NavGeometryTest, TheBakeRefusesFloorsOfTooFewCells) {
  struct Case {
    Vec2 size;
    float cellSize, scale;
    bool refused;
  };
  const Case cases[] = {{{10, 0.01f}, 0.2f, 1, true},   {{10, 10}, 200, 1, true},
                        {{10, 10}, 0.2f, 0.001f, true}, {{10, 0.4f}, 0.2f, 1, true},
                        {{10, 0.6f}, 0.2f, 1, false},   {{10, 10}, 0.2f, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y << " m, cell " << c.cellSize
                                    << ", scale " << c.scale);
    Engine e;
    NavMeshSurface& floor = AddFloor(e, c.size);
    floor.cellSize = c.cellSize;
    floor.transform().SetLocalScale(Vec3(c.scale));
    std::string error;
    std::unique_ptr<NavMesh> mesh = NavMesh::Bake(CollectNavGeometry(e), error);
    if (c.refused) {
      EXPECT_EQ(mesh, nullptr);
      EXPECT_NE(error.find("too small for the cell size"), std::string::npos) << error;
    } else {
      EXPECT_EQ(error.find("too small"), std::string::npos) << error;
    }
  }
}

// A floor scaled far up: the cell count is computed without overflow, and the message says the
// floor is too large (it used to wrap negative and call the floor too small).
TEST(NavGeometryTest, TheBakeNamesAFloorScaledFarUpAsTooLarge) {
  struct Case {
    float scale;
    const char* message;
  };
  const Case cases[] = {{1e4f, "too large for the cell size (500000 x 500000 cells"},
                        {3e37f, "too large for the cell size"},
                        {3e38f, "not finite"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale);
    Engine e;
    NavMeshSurface& floor = AddFloor(e, {10, 10});
    floor.transform().SetLocalScale(Vec3(c.scale, 1, c.scale));
    std::string error;
    EXPECT_EQ(NavMesh::Bake(CollectNavGeometry(e), error), nullptr);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.find("too small"), std::string::npos) << error;
  }
}

TEST(NavGeometryTest, ObstacleBoxFacesPointOutward) {
  Engine e;
  AddFloor(e, {10, 10});
  GameObject& box = AddObstacle(e, "Box", {2, 1}, {2, 3, 4});
  box.transform().SetEulerAngles({0, 30, 0});
  const NavGeometry g = CollectNavGeometry(e);
  ASSERT_EQ(g.triangleCount(), 2 + 12);
  const Vec3 centre = box.transform().position();
  // The floor's two triangles come first, so the box starts at index 2 with two triangles for each
  // of its six faces.
  for (int t = 2; t < g.triangleCount(); ++t) {
    const Vec3 mid = (Vertex(g, t, 0) + Vertex(g, t, 1) + Vertex(g, t, 2)) / 3.0f;
    // A box is convex, so the way from its centre to the middle of a face triangle points outward,
    // and an outward normal has a positive dot product with it.
    EXPECT_GT(glm::dot(Normal(g, t), mid - centre), 0) << "triangle " << t;
  }
}

TEST(NavGeometryTest, OnlyActiveSolidCollidersOfMarkedObjectsAreObstacles) {
  Engine e;
  AddFloor(e, {10, 10});
  AddObstacle(e, "Inactive", {0, 0}, Vec3(1)).SetActive(false);
  AddObstacle(e, "Trigger", {0, 0}, Vec3(1)).GetComponent<BoxCollider>()->SetTrigger(true);
  e.CreateObject("Unmarked").AddComponent<BoxCollider>();
  GameObject& parent = e.CreateObject("Marked");
  parent.AddComponent<NavMeshObstacle>();
  e.CreateObject("Child", &parent.transform()).AddComponent<BoxCollider>();
  EXPECT_EQ(CollectNavGeometry(e).triangleCount(), 2 + 12);
}

}  // namespace
