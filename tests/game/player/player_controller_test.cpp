// PlayerController and CameraController on the movement fixture: the deflection threshold,
// the velocity formula and its speed, turning, the walk blend and its smoothing, the camera's
// follow.
#include "game/player/player_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/floating_joystick.h"
#include "game/foundation/progress_keys.h"

namespace game::test {
namespace {

class MovementScene : public testing::Test {
 protected:
  void SetUp() override { engine::Log::SetEcho(false); }

  void Load(const std::function<void(engine::PrefStore&)>& before = {}) {
    if (before) before(e_.prefs());
    e_.SetSceneLoader(
        engine::SceneFileLoader(FORGELINE_SOURCE_DIR "/scenes/fixtures/movement.json"));
    e_.LoadScene();
    e_.Step();  // before-first-frame handlers; the first physics step comes later
  }

  engine::GameObject& Object(const std::string& path) {
    engine::GameObject* o = e_.FindObject(path);
    if (!o) throw std::runtime_error("the movement fixture has no " + path);
    return *o;
  }
  PlayerController& Controller() { return *Object("/Player").GetComponent<PlayerController>(); }
  engine::Transform& Player() { return Object("/Player").transform(); }
  engine::FloatingJoystick& Joystick() { return *Controller().floatingJoystick; }
  engine::Vec3 Velocity() { return Controller().rb->velocity; }
  float BlendParameter() { return Controller()._anima->GetFloat("MovementBlend"); }
  void Push(float x, float y) { Joystick().SetScriptedDeflection(x, y); }

  // Frames covering `steps` more physics steps.
  void FixedSteps(uint64_t steps) {
    const uint64_t target = e_.time().fixedStepCount + steps;
    while (e_.time().fixedStepCount < target) e_.Step();
  }

  engine::Engine e_;
};

struct ThresholdCase {
  float limit;
  float deflection;  // straight up
  bool moves;
};

class ThresholdTest : public MovementScene, public testing::WithParamInterface<ThresholdCase> {};

// The character moves only while the deflection's length is above joysticklimit; otherwise the
// body stands and "MovementBlend" is 0.
TEST_P(ThresholdTest, MovesOnlyAboveTheLimit) {
  const ThresholdCase c = GetParam();
  Load();
  Controller().joysticklimit = c.limit;
  Push(0, c.deflection);
  FixedSteps(2);
  if (c.moves) {
    EXPECT_GT(Velocity().z, 0);
    EXPECT_GT(BlendParameter(), 0);
  } else {
    EXPECT_EQ(Velocity(), engine::Vec3(0, 0, 0));
    EXPECT_EQ(BlendParameter(), 0);
    EXPECT_NEAR(Player().position().z, 0, 1e-5);
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, ThresholdTest,
                         testing::Values(ThresholdCase{0, 0, false}, ThresholdCase{0, 0.01f, true},
                                         ThresholdCase{0.5f, 0.5f, false},
                                         ThresholdCase{0.5f, 0.51f, true},
                                         ThresholdCase{0.95f, 0.9f, false},
                                         ThresholdCase{0.95f, 0.95f, false},
                                         ThresholdCase{0.95f, 1, true}));

struct SpeedCase {
  int storedSpeed;
  float velocityZ;  // 2 x speed x 0.02 at full deflection
};

class SpeedTest : public MovementScene, public testing::WithParamInterface<SpeedCase> {};

// The first physics step uses the initial factor 100; from the second on the stored speed.
TEST_P(SpeedTest, VelocityScalesWithTheStoredSpeedAndTheStepTime) {
  const SpeedCase c = GetParam();
  Load([&](engine::PrefStore& p) { keys::Set(p, keys::kPlayerSpeed, c.storedSpeed); });
  Push(0, 1);
  FixedSteps(1);
  EXPECT_NEAR(Velocity().z, 2 * 100 * 0.02f, 1e-4);
  FixedSteps(1);
  EXPECT_NEAR(Velocity().z, c.velocityZ, 1e-4);
  EXPECT_NEAR(Velocity().x, 0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SpeedTest,
                         testing::Values(SpeedCase{200, 8}, SpeedCase{220, 8.8f}));

// A purchase counts one step later: the step after the change still uses the old speed.
TEST_F(MovementScene, ASpeedPurchaseCountsFromTheStepAfterNext) {
  Load();
  Push(1, 0);
  FixedSteps(2);
  EXPECT_NEAR(Velocity().x, 8, 1e-4);
  keys::Set(e_.prefs(), keys::kPlayerSpeed, 240);
  FixedSteps(1);
  EXPECT_NEAR(Velocity().x, 8, 1e-4);
  FixedSteps(1);
  EXPECT_NEAR(Velocity().x, 9.6f, 1e-4);
}

// Pushed straight up the character walks +Z and keeps its facing.
TEST_F(MovementScene, StraightUpWalksForwardWithoutTurning) {
  Load();
  Player().SetEulerAngles({0, 30, 0});
  Push(0, 1);
  FixedSteps(10);
  EXPECT_GT(Player().position().z, 0.5f);
  EXPECT_NEAR(Player().position().x, 0, 1e-4);
  EXPECT_NEAR(Player().eulerAngles().y, 30, 1e-3);
}

// Pushed right it walks +X and turns towards Y 90 by the clamped slerp factor 13 x 0.02.
TEST_F(MovementScene, PushingRightWalksRightAndTurnsTowardsIt) {
  Load();
  Push(1, 0);
  FixedSteps(1);
  EXPECT_NEAR(Player().eulerAngles().y, 90 * 0.26f, 1e-2);
  FixedSteps(60);
  EXPECT_GT(Player().position().x, 1);
  EXPECT_NEAR(Player().position().z, 0, 1e-4);
  EXPECT_NEAR(Player().eulerAngles().y, 90, 1e-2);
}

// The blend moves 80 % towards the deflection each step; a release sends 0 but keeps the
// smoothed value, so the next push starts from it.
TEST_F(MovementScene, TheWalkBlendSmoothsAndARestKeepsTheLastValue) {
  Load();
  Push(0, 1);
  FixedSteps(1);
  EXPECT_NEAR(BlendParameter(), 0.8f, 1e-6);
  FixedSteps(1);
  EXPECT_NEAR(BlendParameter(), 0.96f, 1e-6);

  Push(0, 0);
  FixedSteps(1);
  EXPECT_EQ(Velocity(), engine::Vec3(0, 0, 0));
  EXPECT_EQ(BlendParameter(), 0);
  EXPECT_NEAR(Controller().currentBlend(), 0.96f, 1e-6);

  Push(0, 0.5f);
  FixedSteps(1);
  EXPECT_NEAR(BlendParameter(), 0.5f + (0.96f - 0.5f) * 0.2f, 1e-6);
}

// Moving switches the joystick's snapping off on both axes.
TEST_F(MovementScene, MovingSwitchesSnappingOff) {
  Load();
  Joystick().snapX = Joystick().snapY = true;
  Push(0, 1);
  FixedSteps(1);
  EXPECT_FALSE(Joystick().snapX);
  EXPECT_FALSE(Joystick().snapY);
}

// The camera stays 20 back along -Z from the character at its own height and angle.
TEST_F(MovementScene, TheCameraFollowsTwentyUnitsBehind) {
  Load();
  engine::Transform& camera = Object("/Main Camera").transform();
  const engine::Quat rotation = camera.rotation();
  Push(0.6f, 0.8f);
  FixedSteps(30);
  e_.Step();
  const engine::Vec3 at = Player().position();
  EXPECT_NEAR(camera.position().x, at.x, 1e-4);
  EXPECT_NEAR(camera.position().y, 18, 1e-4);
  EXPECT_NEAR(camera.position().z, at.z - 20, 1e-4);
  EXPECT_NEAR(engine::Angle(camera.rotation(), rotation), 0, 1e-3);
}

TEST_F(MovementScene, StartSetsTheFrameRateAndFindsTheAnimator) {
  Load();
  EXPECT_EQ(e_.time().targetFrameRate, 60);
  EXPECT_EQ(Controller()._anima.get(), Object("/Player").GetComponent<engine::Animator>());
  EXPECT_EQ(PlayerController::instance.get(), &Controller());
}

}  // namespace
}  // namespace game::test
