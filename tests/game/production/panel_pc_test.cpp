// PanelPc and PanelGenerator on the production fixture, where they differ from the battery:
// the model at child L + 1 with its bar kept in pcbattery, "exitPanelArea" while full, no
// arrival amount when full, the bool "a", the hint only at maximum 1, the entry log.
#include "game/production/panel_pc.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/media/haptics.h"
#include "game/foundation/progress_keys.h"
#include "game/production/panel_generator.h"
#include "tests/game/production/production_scene.h"

namespace game::test {
namespace {

class PanelPcTest : public ProductionScene {
 protected:
  engine::Transform& Model(int level) {
    return *Panel().transform().GetChild(level + PanelPc::kFirstModelChild);
  }
  bool HintShown() { return PanelGen().taptapimage->gameObject().activeSelf(); }
  bool ExitFired() { return PlayerAnimator().IsTriggerSet("exitPanelArea"); }
  void ClearExit() { PlayerAnimator().ResetTrigger("exitPanelArea"); }
};

// A stored level of 2 under "Set2PanelLvl": the panel tagged "terspanel" activates child 3,
// takes that model's child 2 as its bar, with maximum 4 and charge 0.
TEST_F(PanelPcTest, TheSetTwoPanelReadsItsOwnLevelAndTakesModelChildTwoAsItsBar) {
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kSet2.panelLvl, 2); },
       [this] { Object("/PanelComputer").tag = "terspanel"; });
  EXPECT_EQ(Panel().maxCharge, 4);
  EXPECT_EQ(Panel().panelCharge, 0);
  ASSERT_EQ(Panel().panel.get(), &Model(2).gameObject());
  EXPECT_EQ(Panel().pcbattery.get(), Model(2).GetChild(PanelPc::kBarChild));
  for (int level = 0; level < PanelPc::kLevels; ++level)
    EXPECT_EQ(Model(level).gameObject().activeSelf(), level == 2) << "model " << level;
}

// The set-1 panel does not read the set-2 key.
TEST_F(PanelPcTest, TheSetOnePanelIgnoresTheSetTwoLevel) {
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kSet2.panelLvl, 2); });
  EXPECT_EQ(Panel().maxCharge, 1);
  EXPECT_EQ(Panel().panel.get(), &Model(0).gameObject());
}

// A welding cycle started at 0.05 leaves -0.15: the next frame reads 0 and the screen is off.
TEST_F(PanelPcTest, ANegativeChargeIsClampedAndTheScreenSwitchesOff) {
  Load();
  Panel().panelCharge = 0.05f;
  e_.Step();
  EXPECT_EQ(Panel().panelscreen->GetCurrentStateName(), "On");
  Panel().panelCharge -= 0.2f;
  e_.Step();
  EXPECT_EQ(Panel().panelCharge, 0);
  EXPECT_EQ(Panel().panelscreen->GetCurrentStateName(), "Off");
}

// While full the player's animator hears "exitPanelArea" on every frame, and not otherwise.
TEST_F(PanelPcTest, AFullPanelTellsThePlayerToLeaveThePanelPoseEveryFrame) {
  Load();
  Frames(2);
  EXPECT_FALSE(ExitFired());
  Panel().panelCharge = 1;
  for (int frame = 0; frame < 3; ++frame) {
    ClearExit();
    e_.Step();
    EXPECT_TRUE(Panel().panelIsFull);
    EXPECT_TRUE(ExitFired()) << "frame " << frame;
  }
  Frames(240);
  EXPECT_NEAR(Panel().pcbattery->localScale().y, 1, 1e-3);
}

// Arriving at a full panel: no arrival amount, placed all the same, "a" set and cleared in the
// same frame so it ends false, no hint.
TEST_F(PanelPcTest, ArrivalAtAFullPanelAddsNothingAndLeavesTheBoolFalse) {
  Load();
  Panel().panelCharge = 1;
  PlaceAt(PanelGen(), kPanelPad);
  EXPECT_EQ(Panel().panelCharge, 1);
  EXPECT_FALSE(PlayerAnimator().GetBool("a"));
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(Controller().joysticklimit, 0.95f);
  EXPECT_TRUE(PanelGen().tapfeedback->activeSelf());
  Frames(31);
  ExpectNear(PlayerTransform().position(), PanelGen().point->position(), 1e-3f);
}

// Arriving at an empty panel: 0.03 plus the frame's trickle, "a" true, the hint shown, facing
// Y -90; a tap adds 0.02 with a medium pulse.
TEST_F(PanelPcTest, ArrivalAtAnEmptyPanelChargesAndTapsAddMore) {
  Load();
  PlaceAt(PanelGen(), kPanelPad);
  EXPECT_FLOAT_EQ(Panel().panelCharge, 0.03f + 0.0005f);
  EXPECT_TRUE(PlayerAnimator().GetBool("a"));
  EXPECT_TRUE(HintShown());
  EXPECT_NEAR(PlayerTransform().eulerAngles().y, 270, 1e-3);

  const float before = Panel().panelCharge;
  const int pulses = e_.Get<engine::Haptics>().stats().medium;
  Tap();
  EXPECT_FLOAT_EQ(Panel().panelCharge, ((before + 0.0005f) + 0.02f) + 0.0005f);
  EXPECT_EQ(e_.Get<engine::Haptics>().stats().medium, pulses + 1);
}

// The panel fills while the player taps: from then on taps add nothing, "a" is false, the
// hint is hidden and the player stays placed.
TEST_F(PanelPcTest, OnceFullTapsAddNothingAndThePlayerStaysPlaced) {
  Load();
  PlaceAt(PanelGen(), kPanelPad);
  Panel().panelCharge = 0.99f;
  Tap();
  ASSERT_TRUE(Panel().panelIsFull);
  const float full = Panel().panelCharge;
  Tap();
  Tap();
  EXPECT_EQ(Panel().panelCharge, full);
  EXPECT_FALSE(PlayerAnimator().GetBool("a"));
  EXPECT_FALSE(HintShown());
  EXPECT_TRUE(PanelGen().icerdeyim);
}

struct HintCase {
  int storedLevel;
  bool hintShown;
};

class PanelHintTest : public PanelPcTest, public testing::WithParamInterface<HintCase> {};

// The generator shows the tap hint only at the first level (maximum 1).
TEST_P(PanelHintTest, TheHintShowsOnlyAtMaximumOne) {
  const HintCase c = GetParam();
  Load([&](engine::PrefStore& p) { keys::Set(p, keys::kSet1.panelLvl, c.storedLevel); });
  PlaceAt(PanelGen(), kPanelPad);
  bool everShown = HintShown();
  for (int i = 0; i < 30; ++i) {
    e_.Step();
    everShown = everShown || HintShown();
  }
  EXPECT_EQ(everShown, c.hintShown);
}

INSTANTIATE_TEST_SUITE_P(Levels, PanelHintTest,
                         testing::Values(HintCase{0, true}, HintCase{1, false},
                                         HintCase{2, false}));

// Leaving fires "exitPanelArea" once and resets everything, full or not.
TEST_F(PanelPcTest, LeavingFiresTheExitTriggerOnceAndResets) {
  Load();
  PlaceAt(PanelGen(), kPanelPad);
  Frames(35);
  ClearExit();
  PlacePlayer(kAway);
  ASSERT_TRUE(RunUntil([&] { return !PanelGen().isCanCharge; }, 1));
  EXPECT_TRUE(ExitFired());
  EXPECT_FALSE(PlayerAnimator().GetBool("a"));
  EXPECT_FALSE(PanelGen().icerdeyim);
  EXPECT_EQ(PanelGen().delayTimer, 0);
  EXPECT_EQ(PanelGen().FillImage->fillAmount, 0);
  EXPECT_EQ(Controller().joysticklimit, 0);
  EXPECT_FALSE(PanelGen().tapfeedback->activeSelf());
  EXPECT_FALSE(HintShown());
  ClearExit();
  Frames(10);
  EXPECT_FALSE(ExitFired());
}

// Every entering object's name goes to the debug log, whatever its tag; only the player starts
// the dwell.
TEST_F(PanelPcTest, EveryEntryIsLoggedButOnlyThePlayerStartsTheDwell) {
  Load();
  Place("/Visitor", kPanelPad);
  Frames(3);
  EXPECT_FALSE(PanelGen().isCanCharge);
  const auto& recent = engine::Log::Recent();
  EXPECT_TRUE(std::any_of(recent.begin(), recent.end(),
                          [](const auto& e) { return e.message == "Visitor"; }));
}

}  // namespace
}  // namespace game::test
