// The bot's walking: it heads for the first corner round an obstacle, not into it; a push that
// gets nowhere turns sideways for a moment and then heads on; at the goal it lets go.
#include "app/autoplay/navigator.h"

#include <gtest/gtest.h>

#include "engine/nav/navigation.h"
#include "tests/engine/nav/nav_scenarios.h"

namespace autoplay {
namespace {

TEST(NavigatorTest, WalksRoundTheWallTurnsAsideWhenStuckAndStopsAtTheGoal) {
  engine::Engine e;
  engine::scenarios::AddFloor(e, {40, 40});
  engine::scenarios::AddObstacle(e, "Wall", {0, 0}, {2, 3, 16});  // x -1..1, z -8..8
  ASSERT_TRUE(e.Get<engine::Navigation>().Bake());
  Navigator nav;
  const engine::Vec3 start{-10, 0, 0}, goal{10, 0, 0};
  e.Step();
  const engine::Vec2 first = nav.Steer(e, start, goal, 0.4f);
  EXPECT_NEAR(glm::length(first), 1, 1e-4);
  EXPECT_GT(std::abs(first.y), 0.3f) << "heads for a corner of the wall, not straight into it";

  // Held in place: after a second and a half of pushing it turns aside, once.
  engine::Vec2 push = first;
  int frames = 0;
  while (nav.detours() == 0 && frames < 200) {
    e.Step();
    push = nav.Steer(e, start, goal, 0.4f);
    ++frames;
  }
  ASSERT_EQ(nav.detours(), 1);
  EXPECT_NEAR(frames / 60.0, Navigator::kStuckSeconds, 0.1);
  EXPECT_NEAR(glm::dot(push, first), 0, 1e-3) << "the detour is square to the way it was going";
  const engine::Vec2 firstDetour = push;
  e.RunFor(Navigator::kDetourSeconds + 0.05);
  const engine::Vec2 after = nav.Steer(e, start, goal, 0.4f);
  EXPECT_GT(glm::dot(after, first), 0.9f) << "back on the path after the detour";

  // Still held: the next detour turns to the other side (a wall on one side would otherwise
  // catch it for ever).
  frames = 0;
  while (nav.detours() == 1 && frames < 200) {
    e.Step();
    push = nav.Steer(e, start, goal, 0.4f);
    ++frames;
  }
  ASSERT_EQ(nav.detours(), 2);
  EXPECT_LT(glm::dot(push, firstDetour), -0.9f) << "the second detour turns the other way";
  e.RunFor(Navigator::kDetourSeconds + 0.05);

  EXPECT_EQ(nav.Steer(e, {9.8f, 0, 0.1f}, goal, 0.4f), engine::Vec2(0, 0));
}

}  // namespace
}  // namespace autoplay
