// Batery and its tap Generator on the production fixture: set-up from the stored level, the
// per-frame clamp, bar and indicator, the one-second dwell, placing the player, the trickle
// and the taps, and the reset when any collider leaves.
#include "game/production/batery.h"

#include <gtest/gtest.h>

#include "engine/media/haptics.h"
#include "game/foundation/progress_keys.h"
#include "game/production/generator.h"
#include "tests/game/production/production_scene.h"

namespace game::test {
namespace {

class BateryTest : public ProductionScene {
 protected:
  void LoadWithoutArm(const std::function<void(engine::PrefStore&)>& before = {}) {
    Load(before, [this] { StopArm(); });
  }
  engine::Transform& Model(int level) { return *Battery().transform().GetChild(level); }
  engine::Transform& Bar() { return *Battery().batery->transform().GetChild(Batery::kBarChild); }
  std::string Indicator() { return Battery().energy->GetCurrentStateName(); }
  int MediumPulses() { return e_.Get<engine::Haptics>().stats().medium; }
};

struct LevelCase {
  int storedLevel;
  float maximum;
};

class BateryLevelTest : public BateryTest, public testing::WithParamInterface<LevelCase> {};

// The stored level picks the model (only that one active), the maximum and an empty charge; the
// empty bar is scaled to Y 0 and the indicator is switched off in the first frame.
TEST_P(BateryLevelTest, StartsWithTheStoredLevelsModelAndMaximum) {
  const LevelCase c = GetParam();
  LoadWithoutArm(
      [&](engine::PrefStore& p) { keys::Set(p, keys::kSet1.batteryLvl, c.storedLevel); });

  EXPECT_EQ(Battery().maxCharge, c.maximum);
  EXPECT_EQ(Battery().bateryCharge, 0);
  ASSERT_EQ(Battery().batery.get(), &Model(c.storedLevel).gameObject());
  for (int level = 0; level < Batery::kLevels; ++level)
    EXPECT_EQ(Model(level).gameObject().activeSelf(), level == c.storedLevel) << "model " << level;
  EXPECT_EQ(Battery().energy.get(),
            Model(c.storedLevel).GetChild(0)->gameObject().GetComponent<engine::Animator>());
  Frames(5);
  EXPECT_EQ(Indicator(), "Off");
  EXPECT_NEAR(Bar().localScale().y, 0, 1e-6);
  EXPECT_FALSE(Battery().batteryIsFull);
}

INSTANTIATE_TEST_SUITE_P(Levels, BateryLevelTest,
                         testing::Values(LevelCase{0, 1}, LevelCase{1, 2}, LevelCase{2, 4}));

// A level or tag that names no model leaves the battery without one; it keeps running.
TEST_F(BateryTest, AStoredLevelOutsideTheThreeLeavesNoModelAndKeepsRunning) {
  LoadWithoutArm([](engine::PrefStore& p) { keys::Set(p, keys::kSet1.batteryLvl, 3); });
  EXPECT_FALSE(Battery().batery);
  for (int level = 0; level < Batery::kLevels; ++level)
    EXPECT_FALSE(Model(level).gameObject().activeSelf());
  Battery().bateryCharge = -0.1f;
  Frames(2);
  EXPECT_EQ(Battery().bateryCharge, 0);
}

// An arm that started at 0.1 leaves -0.1: the battery's next frame makes it 0 and switches off.
TEST_F(BateryTest, ANegativeChargeIsClampedToZeroAndSwitchesTheIndicatorOff) {
  LoadWithoutArm();
  Battery().bateryCharge = 0.1f;
  e_.Step();
  EXPECT_EQ(Indicator(), "On");
  Battery().bateryCharge = -0.1f;
  e_.Step();
  EXPECT_EQ(Battery().bateryCharge, 0);
  EXPECT_EQ(Indicator(), "Off");
}

// The bar's height is charge / maximum at every level and follows about a second behind.
TEST_F(BateryTest, TheBarFollowsChargeOverMaximumWithALag) {
  struct Case {
    int level;
    float charge, bar;
  };
  for (const Case c : {Case{0, 0.75f, 0.75f}, Case{1, 1, 0.5f}, Case{2, 1, 0.25f}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    LoadWithoutArm([&](engine::PrefStore& p) { keys::Set(p, keys::kSet1.batteryLvl, c.level); });
    Battery().bateryCharge = c.charge;
    Frames(6);
    EXPECT_GT(Bar().localScale().y, 0.02f);
    EXPECT_LT(Bar().localScale().y, c.bar * 0.8f);
    Frames(240);
    EXPECT_NEAR(Bar().localScale().y, c.bar, 1e-3);
    EXPECT_EQ(Bar().localScale().x, 1);
    EXPECT_EQ(Bar().localScale().z, 1);
  }
}

// Walking in and out after 0.8 s: the fill shows about 0.8, then 0; nothing is charged or moved.
TEST_F(BateryTest, LeavingBeforeTheDwellEndsChargesNothingAndClearsTheFill) {
  LoadWithoutArm();
  PlacePlayer(kGeneratorPad);
  ASSERT_TRUE(RunUntil([&] { return Gen().isCanCharge; }, 1));
  Frames(47);  // 48 frames of dwell with the entry frame
  EXPECT_NEAR(Gen().FillImage->fillAmount, 0.8f, 1e-4);
  EXPECT_FALSE(Gen().icerdeyim);

  PlacePlayer(kAway);
  ASSERT_TRUE(RunUntil([&] { return !Gen().isCanCharge; }, 1));
  EXPECT_EQ(Gen().FillImage->fillAmount, 0);
  EXPECT_EQ(Gen().delayTimer, 0);
  EXPECT_EQ(Battery().bateryCharge, 0);
  ExpectNear(PlayerTransform().position(), kAway);
  EXPECT_EQ(Controller().joysticklimit, 0);
  EXPECT_FALSE(Gen().tapfeedback->activeSelf());
}

// One second of dwell (60 frames at 60 fps, give or take the float sum of frame times) places
// the player: feedback on, joystick held, a glide of 0.5 s onto the point, facing Y -90, and
// the arrival amount plus that frame's trickle.
TEST_F(BateryTest, AfterOneSecondThePlayerIsPlacedHeldAndGetsTheArrivalCharge) {
  LoadWithoutArm();
  PlacePlayer(kGeneratorPad);
  ASSERT_TRUE(RunUntil([&] { return Gen().isCanCharge; }, 1));
  int dwellFrames = 1;
  float lastFill = 0;
  while (!Gen().icerdeyim && dwellFrames < 100) {
    lastFill = Gen().FillImage->fillAmount;
    e_.Step();
    ++dwellFrames;
  }
  ASSERT_TRUE(Gen().icerdeyim);
  EXPECT_GE(dwellFrames, 60);
  EXPECT_LE(dwellFrames, 61);
  EXPECT_GT(lastFill, 0.97f);
  EXPECT_LT(lastFill, 1);
  EXPECT_TRUE(Gen().tapfeedback->activeSelf());
  EXPECT_EQ(Controller().joysticklimit, 0.95f);
  EXPECT_FLOAT_EQ(Battery().bateryCharge, 0.03f + 0.0005f);
  EXPECT_TRUE(PlayerAnimator().GetBool("chargingarea"));
  EXPECT_NEAR(PlayerTransform().eulerAngles().y, 270, 1e-3);
  EXPECT_TRUE(Gen().taptapimage->gameObject().activeSelf());

  Frames(31);
  ExpectNear(PlayerTransform().position(), Gen().point->position(), 1e-3f);
}

// The arrival amount comes even when the battery is already full; the hint stays hidden.
TEST_F(BateryTest, ArrivalAtAFullBatteryStillAddsTheArrivalAmount) {
  LoadWithoutArm();
  Battery().bateryCharge = 1;
  PlaceAt(Gen(), kGeneratorPad);
  EXPECT_FLOAT_EQ(Battery().bateryCharge, 1.0f + 0.03f);
  EXPECT_FALSE(Gen().taptapimage->gameObject().activeSelf());
}

// At 0.99 of maximum 1 one tap (with that frame's trickle) passes the maximum: the battery is
// full from its next frame, and later taps and frames add nothing.
TEST_F(BateryTest, ATapPastTheMaximumFillsTheBatteryAndLaterTapsAddNothing) {
  LoadWithoutArm();
  PlaceAt(Gen(), kGeneratorPad);
  Battery().bateryCharge = 0.99f;
  Tap();
  const float filled = 0.99f + 0.0005f + 0.02f;
  EXPECT_FLOAT_EQ(Battery().bateryCharge, filled);
  EXPECT_TRUE(Battery().batteryIsFull);
  EXPECT_FALSE(Gen().taptapimage->gameObject().activeSelf());

  const int pulses = MediumPulses();
  Tap();
  Tap();
  Frames(240);
  EXPECT_FLOAT_EQ(Battery().bateryCharge, filled);
  EXPECT_EQ(MediumPulses(), pulses);
  EXPECT_NEAR(Bar().localScale().y, filled, 1e-3);
  EXPECT_TRUE(Gen().icerdeyim) << "a full battery keeps the player placed";
}

// Each tap while placed: a medium pulse, 0.02 on top of the frame's trickle of 0.0005.
TEST_F(BateryTest, TapsAndTheTrickleAddFixedAmounts) {
  LoadWithoutArm();
  PlaceAt(Gen(), kGeneratorPad);
  const float start = Battery().bateryCharge;
  const int pulses = MediumPulses();
  Tap();  // the press frame, then one frame of trickle only
  EXPECT_FLOAT_EQ(Battery().bateryCharge, ((start + 0.0005f) + 0.02f) + 0.0005f);
  EXPECT_EQ(MediumPulses(), pulses + 1);
}

// Taps two frames apart do not restart "KolCevirme" or "Generator" while they still play.
TEST_F(BateryTest, TapsDoNotRestartTheTapStatesWhileTheyPlay) {
  LoadWithoutArm();
  PlaceAt(Gen(), kGeneratorPad);
  engine::Animator& generator = *Gen().genarotorAnimator;
  Tap();
  ASSERT_EQ(PlayerAnimator().GetCurrentStateName(), "KolCevirme");
  ASSERT_EQ(generator.GetCurrentStateName(), "Generator");
  const float playerTime = PlayerAnimator().GetNormalizedTime();
  const float generatorTime = generator.GetNormalizedTime();
  Tap();
  EXPECT_EQ(PlayerAnimator().GetCurrentStateName(), "KolCevirme");
  EXPECT_GT(PlayerAnimator().GetNormalizedTime(), playerTime);
  EXPECT_GT(generator.GetNormalizedTime(), generatorTime);
}

// Any collider leaving the volume (here a helper) resets all charging state while the player
// stands there; he charges again only after leaving and coming back.
TEST_F(BateryTest, AnyColliderLeavingResetsChargingUntilThePlayerReenters) {
  LoadWithoutArm();
  PlaceAt(Gen(), kGeneratorPad);
  Frames(40);
  Place("/Visitor", kGeneratorPad + engine::Vec3{0.5f, 0, 0.5f});
  Frames(3);
  Place("/Visitor", kVisitorHome);
  ASSERT_TRUE(RunUntil([&] { return !Gen().isCanCharge; }, 1));
  EXPECT_FALSE(Gen().icerdeyim);
  EXPECT_EQ(Gen().delayTimer, 0);
  EXPECT_EQ(Gen().FillImage->fillAmount, 0);
  EXPECT_EQ(Controller().joysticklimit, 0);
  EXPECT_FALSE(Gen().tapfeedback->activeSelf());
  EXPECT_FALSE(Gen().taptapimage->gameObject().activeSelf());
  EXPECT_FALSE(PlayerAnimator().GetBool("chargingarea"));

  const float charge = Battery().bateryCharge;
  Tap();
  Frames(90);
  EXPECT_EQ(Battery().bateryCharge, charge);
  EXPECT_FALSE(Gen().isCanCharge);

  PlacePlayer(kAway);
  Frames(5);
  PlaceAt(Gen(), kGeneratorPad);
  EXPECT_GT(Battery().bateryCharge, charge);
}

// A generator tagged "terspanel" (set 2) turns the placed player the other way.
TEST_F(BateryTest, AMirroredGeneratorTurnsThePlayerToNinetyDegrees) {
  Load({}, [this] {
    StopArm();
    Object("/Battery/GeneratorBase/Generator").tag = "terspanel";
  });
  PlaceAt(Gen(), kGeneratorPad);
  EXPECT_NEAR(PlayerTransform().eulerAngles().y, 90, 1e-3);
}

}  // namespace
}  // namespace game::test
