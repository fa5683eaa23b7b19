// Instantiate: deep copies whose inside references point to the copies and outside ones stay.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "scene_test_types.h"

using namespace engine;
using scenetest::Probe;

TEST(Instantiate, RemapsInsideReferencesAndKeepsOutsideOnes) {
  Engine e;
  GameObject& outside = e.CreateObject("outside");
  GameObject& original = e.CreateObject("original");
  GameObject& child = e.CreateObject("child", &original.transform());
  // With the copy placed at (10, 0, 0) and no rotation, this local offset puts the copied child at
  // (10, 1, 0) in the world, which is checked below.
  child.transform().SetLocalPosition({0, 1, 0});
  Probe& p = original.AddComponent<Probe>();
  Probe& cp = child.AddComponent<Probe>();
  p.target = &child;
  // This points to a component, not an object, so the remapping has to pair up components as well.
  p.buddy = &cp;
  p.points = {&child.transform(), &outside.transform()};
  // Here the references sit inside structs within a vector, so the copy must look for them below
  // the top level of the fields. One leads inside the copied tree and one outside, as in points.
  p.slots = {scenetest::Slot{"in", &child.transform()},
             scenetest::Slot{"out", &outside.transform()}};
  cp.target = &outside;
  p.count = 9;

  GameObject& copy = e.Instantiate(original, {10, 0, 0}, IdentityQuat());
  GameObject& copyChild = copy.transform().GetChild(0)->gameObject();
  Probe& q = *copy.GetComponent<Probe>();
  EXPECT_EQ(q.count, 9);
  EXPECT_EQ(q.target.get(), &copyChild);
  EXPECT_EQ(q.buddy.get(), copyChild.GetComponent<Probe>());
  EXPECT_EQ(q.points[0].get(), &copyChild.transform());
  EXPECT_EQ(q.points[1].get(), &outside.transform());
  EXPECT_EQ(q.slots[0].point.get(), &copyChild.transform());
  EXPECT_EQ(q.slots[1].point.get(), &outside.transform());
  EXPECT_EQ(copyChild.GetComponent<Probe>()->target.get(), &outside);
  EXPECT_EQ(copyChild.transform().position(), Vec3(10, 1, 0));
  EXPECT_EQ(p.target.get(), &child);  // the original is untouched
}

TEST(Instantiate, InactiveCopyWaitsForActivation) {
  Engine e;
  GameObject& original = e.CreateObject("o");
  // Switched off before the Probe is added; the copy takes over the inactive state, so its Probe
  // has not awoken either.
  original.SetActive(false);
  original.AddComponent<Probe>();
  GameObject& copy = e.Instantiate(original);
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_FALSE(copy.GetComponent<Probe>()->awoken());
  // The Probe awakes within this call, with no Step needed in between.
  copy.SetActive(true);
  EXPECT_TRUE(copy.GetComponent<Probe>()->awoken());
}
