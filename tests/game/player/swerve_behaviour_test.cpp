// SwerveBehaviour on the movement fixture: the press point, the drag as a share of the screen
// width, the clamp to +-SwerveRange and a new press starting from where the transform is.
#include "game/player/swerve_behaviour.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/scene_loader.h"

namespace game::test {
namespace {

class SwerveTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    e_.SetSceneLoader(
        engine::SceneFileLoader(FORGELINE_SOURCE_DIR "/scenes/fixtures/movement.json"));
    e_.LoadScene();
    e_.Step();
  }
  SwerveBehaviour& Swerve() { return *e_.FindObject("/Swerve")->GetComponent<SwerveBehaviour>(); }
  float RunnerX() { return Swerve().PlayerTransform->localPosition().x; }
  // Finger 0 down (or moving) at screen x, then one frame.
  void Hold(float x) {
    e_.Get<engine::Input>().QueuePointer(0, {x, 900}, true);
    e_.Step();
  }
  void Release() {
    e_.Get<engine::Input>().QueuePointer(0, {0, 900}, false);
    e_.Step();
  }

  engine::Engine e_;
};

// Factor 10 on a 1080-pixel screen: a drag of 54 pixels moves 0.5; any longer drag stops at
// the range of 2 either way.
TEST_F(SwerveTest, TheDragMovesSidewaysWithinTheRange) {
  Hold(540);
  EXPECT_EQ(RunnerX(), 0);
  Hold(594);
  EXPECT_NEAR(RunnerX(), 0.5f, 1e-4);
  Hold(1080);
  EXPECT_NEAR(RunnerX(), 2, 1e-6);
  Hold(0);
  EXPECT_NEAR(RunnerX(), -2, 1e-6);
  Release();
  EXPECT_NEAR(Swerve().rectZero->transform().position().x, 0, 1e-4);
  EXPECT_NEAR(Swerve().rectDynamic->transform().position().x, 0, 1e-4);
}

// A new press starts from the transform's current local X, and the clamp applies to the place
// it reaches, not to the drag alone.
TEST_F(SwerveTest, ANewPressStartsWhereTheTransformIs) {
  Hold(540);
  Hold(702);  // 1.5
  Release();
  EXPECT_NEAR(RunnerX(), 1.5f, 1e-4);
  Hold(300);
  EXPECT_NEAR(RunnerX(), 1.5f, 1e-4) << "the press frame does not move";
  Hold(354);  // +0.5
  EXPECT_NEAR(RunnerX(), 2, 1e-4);
  Hold(192);  // -1
  EXPECT_NEAR(RunnerX(), 0.5f, 1e-4);
}

}  // namespace
}  // namespace game::test
