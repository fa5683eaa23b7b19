// Bodies and transforms: walls stop bodies and let them slide, transforms moved by code or a
// tween teleport their bodies, dynamic bodies write pose and velocity back, the dump shows them.
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "engine/scene/state_dump.h"
#include "tests/engine/physics/physics_scenarios.h"

using namespace engine;
using namespace engine::scenarios;

namespace {

// Counts physics steps, not frames, because the expected distances below are worked out from the
// fixed step of 0.02 s. Should one frame run several steps, the count can end past the target.
void RunSteps(Engine& e, uint64_t steps) {
  const uint64_t target = e.time().fixedStepCount + steps;
  while (e.time().fixedStepCount < target) e.Step();
}

// Sets its body's velocity every physics step, as the player's movement does.
class VelocityDriver : public Component {
 public:
  Vec3 velocity{0, 0, 0};
  // Set again before each step because contacts change the body's velocity and the result is
  // written back; set only once, a body would stop pressing against a wall after touching it.
  // Needs a Rigidbody on the same object.
  void FixedUpdate() override { GetComponent<Rigidbody>()->velocity = velocity; }
  FL_COMPONENT(VelocityDriver, Component, FL_FIELDS(velocity), FL_OPS())
};
FL_REGISTER_COMPONENT(VelocityDriver)

// Moves its object by `step` every frame, as a move tween does.
class PerFrameMover : public Component {
 public:
  Vec3 step{0, 0, 0};
  // Runs per frame, so the distance covered depends on the frame count, not on the physics steps.
  void Update() override { transform().SetPosition(transform().position() + step); }
  FL_COMPONENT(PerFrameMover, Component, FL_FIELDS(step), FL_OPS())
};
FL_REGISTER_COMPONENT(PerFrameMover)

class EnterCounter : public Component {
 public:
  int enters = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
  FL_COMPONENT(EnterCounter, Component, FL_FIELDS(enters), FL_OPS())
};
FL_REGISTER_COMPONENT(EnterCounter)

GameObject& AddPlayer(Engine& e, Vec3 velocity) {
  // Centre height 0.8 is half of 1.6, which puts the capsule's lower end at y = 0. The body starts
  // at rest; its speed comes from the driver alone.
  GameObject& p = AddCapsuleBody(e, "Player", {0, 0.8f, 0}, Vec3(0), 0.3f, 1.6f);
  p.AddComponent<VelocityDriver>().velocity = velocity;
  return p;
}

TEST(RigidbodyTest, VelocityDrivenBodyMovesExactlyAsSet) {
  Engine e;
  GameObject& p = AddPlayer(e, {2, 0, 0});
  // 400 steps of 0.02 s are 8 s, so 2 m/s must give 16 m with nothing lost to damping.
  RunSteps(e, 400);
  EXPECT_NEAR(p.transform().position().x, 16.0f, 1e-3f);
  EXPECT_NEAR(p.transform().position().z, 0.0f, 1e-5f);
  EXPECT_EQ(p.GetComponent<Rigidbody>()->velocity, Vec3(2, 0, 0));
}

TEST(RigidbodyTest, StaticWallStopsBodyAndLetsItSlide) {
  struct Case {
    const char* name;
    Vec3 velocity;
    float z;  // after 5 s
  };
  const Case cases[] = {{"head on", {2, 0, 0}, 0}, {"at an angle", {2, 0, 1}, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    AddWall(e, "Wall", {5, 1, 0}, {1, 4, 40});  // face at x = 4.5
    GameObject& p = AddPlayer(e, c.velocity);
    // 5 s at 2 m/s would reach x = 10 without the wall, so the body spends more than half the run
    // pressed against it.
    RunSteps(e, 250);
    const Vec3 pos = p.transform().position();
    EXPECT_NEAR(pos.x, 4.5f - 0.3f, 0.02f);
    // Tighter than the check before it on the wall's side: the body may rest up to 2 cm short of
    // the face but sink in by 5 mm at most.
    EXPECT_LE(pos.x, 4.5f - 0.3f + 0.005f);
    EXPECT_NEAR(pos.z, c.z, 0.01f);  // friction 0: the slide keeps its full speed
    EXPECT_NEAR(pos.y, 0.8f, 1e-4f);
  }
}

// The same box as the wall in the test above, but as a trigger: the body covers the full 10 m
// straight through it.
TEST(RigidbodyTest, TriggerDoesNotStopBodyButStaticColliderDoes) {
  Engine e;
  AddBoxTrigger(e, "Area", {5, 1, 0}, {1, 4, 40});
  GameObject& p = AddPlayer(e, {2, 0, 0});
  RunSteps(e, 250);
  EXPECT_NEAR(p.transform().position().x, 10.0f, 1e-3f);
}

TEST(RigidbodyTest, KinematicBodyMovedByCodeOrTweenIsPickedUp) {
  struct Case {
    const char* name;
    bool glide;
  };
  for (const Case& c : {Case{"teleported by code", false}, Case{"glided each frame", true}}) {
    SCOPED_TRACE(c.name);
    Engine e;
    EnterCounter& area = AddBoxTrigger(e, "Area", {10, 0, 0}, Vec3(2)).AddComponent<EnterCounter>();
    GameObject& k = e.CreateObject("K");
    k.AddComponent<SphereCollider>().SetRadius(0.5f);
    AddBody(k, Vec3(0), /*kinematic=*/true);
    // Lets physics take in the body at the origin first, so that the later enter comes from the
    // move and not from where it was created.
    RunSteps(e, 5);
    ASSERT_EQ(area.enters, 0);
    if (c.glide)
      k.AddComponent<PerFrameMover>().step = {0.1f, 0, 0};
    else
      k.transform().SetPosition({10, 0, 0});
    e.RunFor(2.0);
    // Exactly one enter either way. The teleport lands in the middle of the area; the glide covers
    // 12 m in 120 frames, passing in and out of the area, which spans x 9 to 11.
    EXPECT_EQ(area.enters, 1);
  }
}

TEST(RigidbodyTest, KinematicBodyPushesDynamicBody) {
  Engine e;
  GameObject& k = e.CreateObject("K");
  k.AddComponent<BoxCollider>().SetSize(Vec3(1));
  AddBody(k, Vec3(0), /*kinematic=*/true);
  // 0.05 m a frame is 3 m/s at 60 frames a second. The box ends at x = 6, well past the ball's
  // start at 2, so a ball that was not pushed would be left behind. Touching centres are 1.0
  // apart; the check below allows 0.1 of overlap.
  k.AddComponent<PerFrameMover>().step = {0.05f, 0, 0};
  GameObject& ball = AddSphereBody(e, "Ball", {2, 0, 0}, Vec3(0));
  e.RunFor(2.0);
  // The box's front is at x = 0.5 + 6; the ball stays ahead of it.
  EXPECT_GT(ball.transform().position().x, k.transform().position().x + 0.9f);
}

TEST(RigidbodyTest, DynamicBodyTeleportedByCodeContinuesFromThere) {
  Engine e;
  GameObject& p = AddPlayer(e, {1, 0, 0});
  RunSteps(e, 10);
  p.transform().SetPosition({-20, 0.8f, 3});  // as the generator places the player
  // 50 steps are 1 s at 1 m/s, so x goes from -20 to -19; a body that ignored the teleport would
  // be near x = 1.2.
  RunSteps(e, 50);
  EXPECT_NEAR(p.transform().position().x, -19.0f, 1e-3f);
  EXPECT_NEAR(p.transform().position().z, 3.0f, 1e-5f);
}

// AddBody freezes rotation on every axis. That must block turning by the simulation only, not a
// rotation set through the transform.
TEST(RigidbodyTest, RotationSetByCodeHoldsWhenFrozen) {
  Engine e;
  GameObject& p = AddPlayer(e, {1, 0, 0});
  p.transform().SetEulerAngles({0, 90, 0});
  RunSteps(e, 20);
  EXPECT_NEAR(p.transform().eulerAngles().y, 90.0f, 1e-4f);
}

TEST(RigidbodyTest, GravityPullsBodyOntoFloorAndVelocityIsWrittenBack) {
  Engine e;
  AddWall(e, "Floor", {0, -0.5f, 0}, {20, 1, 20});  // top at y = 0
  GameObject& ball = AddSphereBody(e, "Ball", {0, 5, 0}, Vec3(0));
  Rigidbody& rb = *ball.GetComponent<Rigidbody>();
  // AddSphereBody turns gravity off, so it has to be switched on here before the first step.
  rb.useGravity = true;
  RunSteps(e, 25);  // 0.5 s of free fall
  EXPECT_NEAR(rb.velocity.y, -9.81f * 0.5f, 0.05f);
  // The exact fall is about 1.23 m; stepwise integration differs from it by a few centimetres,
  // hence the wide tolerance.
  EXPECT_NEAR(ball.transform().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.1f);
  // The ball lands after roughly 1 s in total, which leaves over 3 s to settle with its centre one
  // radius above the floor.
  RunSteps(e, 200);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(rb.velocity.y, 0.0f, 0.05f);
}

TEST(RigidbodyTest, SceneDumpShowsBodyVelocityAndColliderFields) {
  Engine e;
  AddPlayer(e, {2, 0, 0});
  RunSteps(e, 3);
  const auto dump = DumpState(e);
  const auto& comps = dump["objects"][0]["components"];
  // The indices below follow the order in which AddPlayer's helpers add components: collider,
  // body, then driver.
  ASSERT_EQ(comps.size(), 3u);
  EXPECT_EQ(comps[0]["type"], "CapsuleCollider");
  EXPECT_EQ(comps[0]["fields"]["height"], 1.6f);
  EXPECT_EQ(comps[1]["type"], "Rigidbody");
  EXPECT_EQ(comps[1]["fields"]["velocity"], nlohmann::ordered_json::array({2.0f, 0.0f, 0.0f}));
  EXPECT_EQ(dump["stats"]["physics.bodies"], 1.0);
}

}  // namespace
