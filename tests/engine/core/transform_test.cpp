// Euler round trips, keep-world re-parenting and the layout marks.
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {
// Checks the conversion between Euler angles and quaternions, and how transforms behave in a
// hierarchy. The rotation tests compare turned vectors or the angle between two quaternions, with
// small tolerances for float error. The hierarchy tests build objects in a local engine, re-parent
// or reorder them, and read back world values, local values and paths.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Euler, RoundTripsThroughQuaternion) {
  const Vec3 cases[] = {{0, 0, 0},    {30, 0, 0},     {0, 45, 0},    {0, 0, 60},
                        {10, 20, 30}, {350, 200, 15}, {80, 270, 359}};
  for (Vec3 e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    Quat q = Euler(e);
    Vec3 back = EulerAngles(q);
    EXPECT_LT(Angle(Euler(back), q), 1e-2f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
}

TEST(Euler, AppliesZThenXThenY) {
  // Yaw 90 turns forward (+Z) to +X; roll is applied first so it does not move forward.
  ExpectNear(Euler({0, 90, 0}) * kVec3Forward, {1, 0, 0});
  ExpectNear(Euler({0, 0, 90}) * kVec3Right, {0, 1, 0});
  ExpectNear(Euler({90, 0, 0}) * kVec3Forward, {0, -1, 0});
  // In a quaternion product the rightmost factor acts first: roll 10, then pitch 20, then yaw 30.
  Quat composed = AngleAxis(30, kVec3Up) * AngleAxis(20, kVec3Right) * AngleAxis(10, kVec3Forward);
  EXPECT_LT(Angle(Euler({20, 30, 10}), composed), 1e-3f);
  ExpectNear(EulerAngles(Euler({90, 0, 0})), {90, 0, 0}, 1e-2f);  // gimbal lock keeps pitch
}

TEST(TransformHierarchy, KeepWorldUnderRotatedScaledParent) {
  Engine e;
  GameObject& parent = e.CreateObject("parent");
  parent.transform().SetLocalPosition({1, 2, 3});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& child = e.CreateObject("child");
  child.transform().SetPosition({5, 0, 0});
  child.transform().SetEulerAngles({0, 45, 0});
  child.transform().SetLocalScale({1, 3, 1});

  child.transform().SetParent(&parent.transform(), true);
  ExpectNear(child.transform().position(), {5, 0, 0});
  EXPECT_LT(Angle(child.transform().rotation(), Euler({0, 45, 0})), 1e-2f);
  ExpectNear(child.transform().lossyScale(), {1, 3, 1});
  // The offset from the parent is (4, -2, -3). Undoing the yaw of 90 gives (3, -2, 4), and
  // dividing by the scale of 2 gives (1.5, -1, 2).
  ExpectNear(child.transform().localPosition(), {1.5f, -1, 2});

  child.transform().SetParent(nullptr, false);  // keeps local values instead
  ExpectNear(child.transform().position(), {1.5f, -1, 2});
  EXPECT_EQ(parent.transform().childCount(), 0);
}

TEST(TransformHierarchy, ChildOrderAndFind) {
  Engine e;
  GameObject& root = e.CreateObject("root");
  for (const char* n : {"a", "b", "c"}) e.CreateObject(n, &root.transform());
  ASSERT_EQ(root.transform().childCount(), 3);
  EXPECT_EQ(root.transform().GetChild(1)->gameObject().name, "b");
  EXPECT_EQ(root.transform().GetChild(3), nullptr);
  // Moving the last child to the front shifts the others back, so the order becomes c, a, b.
  root.transform().GetChild(2)->SetSiblingIndex(0);
  EXPECT_EQ(root.transform().GetChild(0)->gameObject().name, "c");
  e.CreateObject("deep", root.transform().Find("a"));
  EXPECT_EQ(e.FindObject("/root/a/deep")->name, "deep");
  // Each ".." climbs one level: from deep to a, then from a to root, where b is found.
  EXPECT_EQ(root.transform().Find("a/deep/../../b")->gameObject().name, "b");
  EXPECT_EQ(e.FindObject("/root/x"), nullptr);
}

// The layout walks only where marks lead: every ancestor of a marked transform must say so, also
// after a move to another parent, or the walk would stop above the change.
TEST(TransformLayoutMarks, AMarkedTransformsAncestorsAllCarryTheBelowMark) {
  Engine e;
  Transform& a = e.CreateObject("a").transform();
  Transform& b = e.CreateObject("b", &a).transform();
  Transform& c = e.CreateObject("c", &b).transform();
  Transform& other = e.CreateObject("other").transform();
  for (Transform* t : {&a, &b, &c, &other}) t->ClearLayoutMarks();

  c.SetLocalPosition({1, 2, 3});
  EXPECT_EQ(c.layoutMarks(), Transform::kLayoutMoved);
  EXPECT_EQ(b.layoutMarks(), Transform::kLayoutBelow);
  EXPECT_EQ(a.layoutMarks(), Transform::kLayoutBelow);

  c.SetLocalScale({2, 2, 2});  // rotation and scale are no layout values
  c.SetLocalEulerAngles({0, 0, 45});
  for (Transform* t : {&a, &b, &c}) t->ClearLayoutMarks();
  EXPECT_EQ(c.layoutMarks(), 0);

  c.SetLocalPosition({3, 2, 1});
  c.SetParent(&other);  // marked already, yet its new chain learns of it
  EXPECT_EQ(c.layoutMarks(), Transform::kLayoutJoined | Transform::kLayoutMoved);
  EXPECT_EQ(other.layoutMarks(), Transform::kLayoutBelow);

  other.ClearLayoutMarks();
  c.ClearLayoutMarks();
  e.CreateObject("d", &c).transform().MarkLayout(Transform::kLayoutJoined);
  EXPECT_EQ(c.layoutMarks(), Transform::kLayoutBelow);
  EXPECT_EQ(other.layoutMarks(), Transform::kLayoutBelow);
}
