// Collider geometry in world units: local sizes scaled by the object's lossy scale.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"

using namespace engine;

namespace {

// Scale signs are dropped and each axis is scaled separately: half sizes 0.5, 1, 1.5 times 2, 1,
// |-1| give 1, 1, 1.5.
TEST(ColliderShapeTest, BoxScalesPerAxisAndIgnoresMirroring) {
  BoxCollider box;
  box.SetSize({1, 2, 3});
  EXPECT_EQ(box.WorldShape({2, 1, -1}).halfExtents, Vec3(1, 1, 1.5f));
}

// A sphere has one radius, so the scale of largest magnitude applies, sign ignored: 0.5 * |-3| =
// 1.5.
TEST(ColliderShapeTest, SphereTakesLargestScaleAxis) {
  SphereCollider sphere;
  sphere.SetRadius(0.5f);
  EXPECT_EQ(sphere.WorldShape({1, -3, 2}).radius, 1.5f);
}

// Rows rely on the capsule's default radius 0.5 and height 2. The scale along `direction`
// stretches the height and the larger of the other two stretches the radius: for direction 0 and
// scale 2, 3, 1 that is height 2 * 2 = 4 and radius 0.5 * 3 = 1.5. In the last row the scaled
// height 0.4 is raised to the diameter, 1.
TEST(ColliderShapeTest, CapsuleScalesHeightAlongItsAxisAndRadiusAcross) {
  struct Case {
    int direction;
    Vec3 scale;
    float radius, height;
    Vec3 bounds;
  };
  const Case cases[] = {
      {1, {1, 1, 1}, 0.5f, 2, {0.5f, 1, 0.5f}},
      {1, {2, 3, 1}, 1, 6, {1, 3, 1}},
      {0, {2, 3, 1}, 1.5f, 4, {2, 1.5f, 1.5f}},
      {2, {1, 1, 0.2f}, 0.5f, 1, {0.5f, 0.5f, 0.5f}},  // shorter than its diameter: a sphere
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " scale " << c.scale.x << ","
                                    << c.scale.y << "," << c.scale.z);
    CapsuleCollider capsule;
    capsule.SetDirection(c.direction);
    const ColliderShape s = capsule.WorldShape(c.scale);
    EXPECT_EQ(s.axis, c.direction);
    EXPECT_FLOAT_EQ(s.radius, c.radius);
    EXPECT_FLOAT_EQ(s.height, c.height);
    EXPECT_EQ(s.BoundsHalfExtents(), c.bounds);
  }
}

// A point exactly on the surface counts as outside. The two end cap rows share z 1.45, which is
// 0.45 past the core's end: on the axis that is within the radius 0.5, but with y 0.3 the distance
// is about 0.54.
TEST(ColliderShapeTest, ContainsOnlyPointsStrictlyInside) {
  ColliderShape box{ColliderShape::Kind::Box, {1, 2, 3}};
  ColliderShape sphere{ColliderShape::Kind::Sphere, {}, 1};
  ColliderShape capsule{ColliderShape::Kind::Capsule, {}, 0.5f, 3, 2};  // along Z, core z -1..1
  const Quat yaw90 = Euler({0, 90, 0});                                 // local +Z is world +X
  struct Case {
    const char* name;
    const ColliderShape& shape;
    Quat rotation;
    Vec3 point;
    bool inside;
  };
  const Case cases[] = {
      {"box, inside", box, IdentityQuat(), {0.9f, 1.9f, 2.9f}, true},
      {"box, on a face", box, IdentityQuat(), {1, 0, 0}, false},
      {"turned box, along its long axis", box, yaw90, {2.9f, 0, 0}, true},
      {"turned box, along its short axis", box, yaw90, {0, 0, 1.1f}, false},
      {"sphere, inside", sphere, IdentityQuat(), {0.5f, 0.5f, 0.5f}, true},
      {"sphere, on the surface", sphere, IdentityQuat(), {0, -1, 0}, false},
      {"capsule, in an end cap", capsule, IdentityQuat(), {0, 0, 1.45f}, true},
      {"capsule, past an end cap", capsule, IdentityQuat(), {0, 0.3f, 1.45f}, false},
      {"turned capsule, in the middle", capsule, yaw90, {1, 0.4f, 0}, true},
  };
  // Away from the origin, so a shape must turn about its own centre for the rotated rows to pass.
  const Vec3 centre{10, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.shape.Contains(centre, c.rotation, centre + c.point), c.inside);
  }
}

// The local centre is scaled, then turned, then moved: 0, 0, 1 becomes 0, 0, 2, then 2, 0, 0, and
// the position adds 1 for x = 3.
TEST(ColliderShapeTest, CentreFollowsObjectTransform) {
  Engine e;
  GameObject& o = e.CreateObject("o");
  o.transform().SetPosition({1, 0, 0});
  o.transform().SetEulerAngles({0, 90, 0});
  o.transform().SetLocalScale(Vec3(2));
  auto& box = o.AddComponent<BoxCollider>();
  box.SetCenter({0, 0, 1});
  const Vec3 c = box.WorldCenter();
  EXPECT_NEAR(c.x, 3, 1e-5f);  // local +Z turned to world +X, doubled
  EXPECT_NEAR(c.z, 0, 1e-5f);
}

// The setters accept bad values; Validate reports them afterwards, with an empty string meaning
// valid. Directions are 0 to 2, so 3 is the first one out of range.
TEST(ColliderShapeTest, BadSceneValuesAreRefusedWithReason) {
  CapsuleCollider capsule;
  capsule.SetDirection(3);
  EXPECT_NE(capsule.Validate().find("direction"), std::string::npos);
  BoxCollider box;
  box.SetSize({1, -1, 1});
  EXPECT_NE(box.Validate(), "");
  SphereCollider sphere;
  EXPECT_EQ(sphere.Validate(), "");
}

}  // namespace
