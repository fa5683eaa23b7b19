// Agents on the navmesh: walking around obstacles, stopping, avoiding each other, facing,
// repeated destinations, teleports, and what happens without a usable navmesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/nav/navigation.h"
#include "tests/engine/nav/nav_scenarios.h"

using namespace engine;
using namespace engine::scenarios;

namespace {

float Flat(Vec3 a, Vec3 b) {
  return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// Runs frames until `done` or `seconds` have passed; true when done.
template <class Fn>
bool RunUntil(Engine& e, double seconds, Fn done) {
  const auto frames = static_cast<int>(seconds * e.time().targetFrameRate);
  for (int i = 0; i < frames; ++i) {
    e.Step();
    if (done()) return true;
  }
  return false;
}

// Sets its agent's destination every frame from a marker, as the helper workers do.
class MarkerFollower : public Component {
 public:
  Ref<Transform> marker;
  void Update() override { GetComponent<NavMeshAgent>()->SetDestination(marker->position()); }
  FL_COMPONENT(MarkerFollower, Component, FL_FIELDS(marker), FL_OPS())
};
FL_REGISTER_COMPONENT(MarkerFollower)

TEST(NavMeshAgentTest, WalksAroundObstacleAndStopsWithinStoppingDistance) {
  Engine e;
  AddFloor(e, {40, 40});
  AddObstacle(e, "Wall", {0, 0}, {2, 3, 16});  // x -1..1, z -8..8
  NavMeshAgent& agent = AddAgent(e, "Helper", {-10, 0, 0});
  agent.stoppingDistance = 0.5f;
  const Vec3 goal{10, 0, 0};
  agent.SetDestination(goal);
  float widest = 0;
  const bool arrived = RunUntil(e, 30, [&] {
    const Vec3 p = agent.transform().position();
    EXPECT_FALSE(std::abs(p.x) < 1.2f && std::abs(p.z) < 8.2f)
        << "inside the wall at " << p.x << ", " << p.z;
    widest = std::max(widest, std::abs(p.z));
    return agent.remainingDistance <= agent.stoppingDistance && glm::length(agent.velocity) < 1e-3f;
  });
  ASSERT_TRUE(arrived);
  EXPECT_GT(widest, 8.0f);  // it went round the end of the wall
  const Vec3 stop = agent.transform().position();
  EXPECT_LE(Flat(stop, goal), agent.stoppingDistance + 0.05f);
  EXPECT_GT(Flat(stop, goal), 0.1f);  // it stopped short instead of walking onto the point
  e.RunFor(2.0);
  EXPECT_EQ(agent.transform().position(), stop);
}

TEST(NavMeshAgentTest, ThreeCrossingAgentsDoNotPassThroughEachOther) {
  Engine e;
  AddFloor(e, {30, 30});
  struct Walk {
    Vec3 from, to;
  };
  const Walk walks[] = {
      {{-6, 0, 0}, {6, 0, 0}}, {{6, 0, 0.2f}, {-6, 0, 0.2f}}, {{0, 0, -6}, {0, 0, 6}}};
  std::vector<NavMeshAgent*> agents;
  for (const Walk& w : walks) {
    agents.push_back(&AddAgent(e, "A" + std::to_string(agents.size()), w.from));
    agents.back()->SetDestination(w.to);
  }
  float closest = 100;
  const bool allArrived = RunUntil(e, 30, [&] {
    for (size_t i = 0; i < agents.size(); ++i)
      for (size_t j = i + 1; j < agents.size(); ++j)
        closest = std::min(
            closest, Flat(agents[i]->transform().position(), agents[j]->transform().position()));
    return std::all_of(agents.begin(), agents.end(),
                       [](NavMeshAgent* a) { return a->remainingDistance < 0.05f; });
  });
  EXPECT_TRUE(allArrived);
  EXPECT_GE(closest, 0.9f);  // two radii are 1.0: the crowd lets them brush, never pass through
}

// An agent that the crowd does not move stays exactly where code puts it, standing or walking
// across the others' way, and the others steer around it instead of through it.
TEST(NavMeshAgentTest, OthersSteerAroundAnAgentThatTheCrowdDoesNotMove) {
  for (const bool walking : {false, true}) {
    SCOPED_TRACE(walking ? "walking across" : "standing");
    Engine e;
    AddFloor(e, {30, 30});
    NavMeshAgent& worker = AddAgent(e, "Worker", {0, 0, walking ? -4.0f : 0.0f});
    worker.crowdMoves = false;
    NavMeshAgent& helper = AddAgent(e, "Helper", {-6, 0, 0});
    helper.SetDestination({6, 0, 0});
    float closest = 100;
    Vec3 expected = worker.transform().position();
    const bool arrived = RunUntil(e, 20, [&] {
      EXPECT_EQ(worker.transform().position(), expected);
      if (walking && expected.z < 4) {
        expected.z += 0.05f;  // 3 m/s across the helper's straight way
        worker.transform().SetPosition(expected);
      }
      closest =
          std::min(closest, Flat(worker.transform().position(), helper.transform().position()));
      return helper.remainingDistance < 0.05f;
    });
    EXPECT_TRUE(arrived);
    EXPECT_GE(closest, 0.85f);  // two radii are 1.0
  }
}

TEST(NavMeshAgentTest, FacesWhereItWalksAndKeepsRotationGivenWhileStanding) {
  Engine e;
  AddFloor(e, {30, 30});
  NavMeshAgent& agent = AddAgent(e, "Helper", {-5, 0, 0});
  agent.SetDestination({5, 0, 0});
  e.RunFor(1.5);
  EXPECT_NEAR(agent.transform().eulerAngles().y, 90.0f, 1.0f);  // facing +X
  ASSERT_TRUE(RunUntil(e, 10, [&] { return glm::length(agent.velocity) == 0.0f; }));
  agent.transform().SetEulerAngles({0, 180, 0});  // as the resource area turns a helper
  e.RunFor(2.0);
  EXPECT_NEAR(agent.transform().eulerAngles().y, 180.0f, 1e-3f);
}

TEST(NavMeshAgentTest, SameDestinationEveryFrameDoesNotRestartThePath) {
  auto run = [](bool everyFrame) {
    Engine e;
    AddFloor(e, {40, 40});
    AddObstacle(e, "Wall", {0, 0}, {2, 3, 16});
    GameObject& marker = e.CreateObject("Target");
    marker.transform().SetPosition({10, 0, 3});
    NavMeshAgent& agent = AddAgent(e, "Helper", {-10, 0, 0});
    agent.stoppingDistance = 1;
    if (everyFrame)
      agent.gameObject().AddComponent<MarkerFollower>().marker = &marker.transform();
    else
      agent.SetDestination(marker.transform().position());
    std::vector<Vec3> track;
    for (int i = 0; i < 60 * 15; ++i) {
      e.Step();
      track.push_back(agent.transform().position());
    }
    return track;
  };
  const std::vector<Vec3> once = run(false), repeated = run(true);
  ASSERT_EQ(once.size(), repeated.size());
  for (size_t i = 0; i < once.size(); ++i) ASSERT_EQ(once[i], repeated[i]) << "frame " << i + 1;
  EXPECT_LE(Flat(repeated.back(), {10, 0, 3}),
            1.05f);  // arrived, and stayed at the stopping distance
  EXPECT_EQ(repeated.back(), repeated[repeated.size() - 120]);
}

TEST(NavMeshAgentTest, AgentStandsOnTheFloorHeight) {
  for (float floorY : {0.0f, 2.0f, -1.5f}) {
    SCOPED_TRACE(floorY);
    Engine e;
    AddFloor(e, {20, 20}, {0, floorY, 0});
    NavMeshAgent& agent = AddAgent(e, "Helper", {-3, floorY, 0});
    agent.SetDestination({3, floorY, 0});
    e.RunFor(1.0);
    EXPECT_NEAR(agent.transform().position().y, floorY, 0.02f);
  }
}

TEST(NavMeshAgentTest, TeleportedAgentWalksOnFromItsNewPlace) {
  Engine e;
  AddFloor(e, {40, 40});
  NavMeshAgent& agent = AddAgent(e, "Helper", {-10, 0, 0});
  agent.SetDestination({10, 0, 0});
  e.RunFor(1.0);
  agent.transform().SetPosition({0, 0, 10});  // code moves it, as a tween or the pool would
  e.Step();
  EXPECT_LT(Flat(agent.transform().position(), {0, 0, 10}), 0.2f);
  ASSERT_TRUE(RunUntil(e, 20, [&] { return agent.remainingDistance < 0.05f; }));
  EXPECT_LT(Flat(agent.transform().position(), {10, 0, 0}), 0.05f);
}

TEST(NavMeshAgentTest, StoppedAgentBrakesAndResumesItsPath) {
  Engine e;
  AddFloor(e, {40, 40});
  NavMeshAgent& agent = AddAgent(e, "Helper", {-10, 0, 0});
  agent.SetDestination({10, 0, 0});
  e.RunFor(1.0);
  agent.isStopped = true;
  e.RunFor(1.0);
  const Vec3 held = agent.transform().position();
  EXPECT_EQ(glm::length(agent.velocity), 0.0f);
  e.RunFor(1.0);
  EXPECT_EQ(agent.transform().position(), held);
  agent.isStopped = false;
  ASSERT_TRUE(RunUntil(e, 20, [&] { return agent.remainingDistance < 0.05f; }));
}

TEST(NavMeshAgentTest, NavMeshIsBakedAtSceneLoadOrWhenAgentsFirstNeedIt) {
  Engine loaded;
  loaded.SetSceneLoader([](Engine& en) { AddFloor(en, {20, 20}); });
  loaded.LoadScene();
  EXPECT_TRUE(loaded.Get<Navigation>().hasNavMesh());

  Engine lazy;
  AddFloor(lazy, {20, 20});
  NavMeshAgent& agent = AddAgent(lazy, "Helper", {0, 0, 0});
  agent.SetDestination({5, 0, 0});
  lazy.RunFor(3.0);
  EXPECT_TRUE(lazy.Get<Navigation>().hasNavMesh());
  EXPECT_LT(Flat(agent.transform().position(), {5, 0, 0}), 0.05f);
}

TEST(NavMeshAgentTest, WithoutUsableNavMeshAgentsStayAndOneErrorIsLogged) {
  struct Case {
    const char* name;
    bool floor;
    Vec3 start, destination;
    const char* message;
  };
  const Case cases[] = {
      {"no floor", false, {0, 0, 0}, {5, 0, 0}, "cannot bake the navmesh"},
      {"agent far from the floor", true, {0, 50, 0}, {5, 0, 0}, "stands off the navmesh"},
      {"destination far from the floor", true, {0, 0, 0}, {50, 0, 0}, "was sent off the navmesh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log::ClearRecent();
    Engine e;
    if (c.floor) AddFloor(e, {20, 20});
    NavMeshAgent& agent = AddAgent(e, "Helper", c.start);
    agent.SetDestination(c.destination);
    e.RunFor(2.0);
    EXPECT_LT(Flat(agent.transform().position(), c.start), 0.05f);
    const auto& log = Log::Recent();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [&](const Log::Entry& m) {
                              return m.message.find(c.message) != std::string::npos;
                            }),
              1);
  }
}

}  // namespace

// The path query that a player's planner walks by: round the wall, every corner clear of it,
// the goal last; an end off the mesh gives no path.
TEST(NavigationPathTest, PathGoesRoundTheObstacleAndEndsAtTheGoal) {
  Engine e;
  AddFloor(e, {40, 40});
  AddObstacle(e, "Wall", {0, 0}, {2, 3, 16});  // x -1..1, z -8..8
  auto& nav = e.Get<Navigation>();
  ASSERT_TRUE(nav.Bake());
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav.FindPath({-10, 0, 0}, {10, 0, 0}, 1, corners));
  ASSERT_GE(corners.size(), 3u);
  EXPECT_LT(Flat(corners.back(), {10, 0, 0}), 0.05f);
  EXPECT_TRUE(
      std::any_of(corners.begin(), corners.end(), [](Vec3 c) { return std::abs(c.z) > 8; }));
  for (size_t i = 1; i < corners.size(); ++i) {
    // No leg crosses the wall: sample along it.
    for (float t = 0; t <= 1; t += 0.05f) {
      const Vec3 p = corners[i - 1] + (corners[i] - corners[i - 1]) * t;
      EXPECT_FALSE(std::abs(p.x) < 1 && std::abs(p.z) < 8) << "leg " << i << " crosses the wall";
    }
  }
  EXPECT_FALSE(nav.FindPath({-10, 0, 0}, {100, 0, 0}, 1, corners));
  EXPECT_TRUE(corners.empty());
}
