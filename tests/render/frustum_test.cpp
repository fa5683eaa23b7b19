// Culling keeps everything that can reach the view (a sphere partly inside counts) and drops only
// what is wholly outside one of the six planes.
#include "render/frustum.h"

#include <gtest/gtest.h>

namespace render {
namespace {

using engine::Vec3;

struct Case {
  const char* what;
  Vec3 centre;
  float radius;
  bool mayTouch;
};

TEST(Frustum, KeepsWhatReachesTheViewAndDropsWhatLiesOutside) {
  // Looking down -Z from the origin, 90 degrees wide, 1 to 50 m.
  const Frustum frustum(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 50.0f));
  const Case cases[] = {
      {"ahead", {0, 0, -10}, 0.5f, true},
      {"beyond the left edge", {-12, 0, -10}, 1, false},
      {"straddling the left edge", {-10.5f, 0, -10}, 1, true},
      {"above", {0, 20, -10}, 1, false},
      {"behind the eye", {0, 0, 5}, 1, false},
      {"past the far plane", {0, 0, -60}, 5, false},
      {"reaching back over the far plane", {0, 0, -53}, 5, true},
      {"before the near plane but reaching it", {0, 0, -0.5f}, 1, true},
  };
  for (const Case& c : cases) EXPECT_EQ(frustum.MayTouch(c.centre, c.radius), c.mayTouch) << c.what;
}

TEST(Frustum, AnOrthographicBoxHasFlatSides) {
  const Frustum box(glm::ortho(-5.0f, 5.0f, -5.0f, 5.0f, 0.0f, 20.0f));
  EXPECT_TRUE(box.MayTouch({4.9f, 0, -10}, 0.01f));
  EXPECT_FALSE(box.MayTouch({5.2f, 0, -10}, 0.1f));
  EXPECT_TRUE(box.MayTouch({5.2f, 0, -10}, 0.3f));
  EXPECT_FALSE(box.MayTouch({0, 0, -21}, 0.5f));
}

}  // namespace
}  // namespace render
