// The tutorial's steps and its end on the upgrades fixture, with the player's real carry stack
// (items from the carry pool, unloaded onto the station's pile) and the set-1 battery and panel
// computer charged by hand.
#include <gtest/gtest.h>

#include <functional>

#include "game/player/player_trigger_controller.h"
#include "tests/game/progression/upgrades_scene.h"

namespace game::test {
namespace {

class TutorialTest : public UpgradesScene {
 protected:
  engine::GameObject& Tutorial() { return Object("/Tutorial"); }
  bool Shown(const char* child) { return Object(std::string("/Tutorial/") + child).activeSelf(); }
  PlayerTriggerController& Player() { return *PlayerTriggerController::Instance(); }
  size_t Carried() { return Player().StackList.size(); }

  bool RunUntil(const std::function<bool()>& done, int limit = 600) {
    for (int n = 0; n < limit; ++n) {
      e_.Step();
      if (done()) return true;
    }
    return false;
  }
  // `n` more items taken at the wood area's entry point, one every 0.2 s; the tutorial has seen
  // the new count once this returns.
  void Collect(size_t n) {
    const size_t target = Carried() + n;
    Player().TriggerParent = Object("/WoodSite/WoodArea").transform().GetChild(1);
    Player().WoodStackControl();
    ASSERT_TRUE(RunUntil([&] { return Carried() == target; }));
    Player().WoodStackStop();
    Frames(1);
  }
  // Unloads onto the station's pile until the stack is empty; `each` runs after every frame.
  void UnloadAll(const std::function<void()>& each = {}) {
    Player().TriggerParent = &Object("/Station1/PileRoot/Pile").transform();
    Player().WoodUnloadingControl();
    ASSERT_TRUE(RunUntil([&] {
      if (each) each();
      return Carried() == 0;
    }));
    Player().WoodUnloadingStop();
    Frames(1);
    if (each) each();
  }
  void FillBattery() { Battery(1).bateryCharge = Battery(1).maxCharge; }
  void FillPanel() { Panel(1).panelCharge = Panel(1).maxCharge; }
};

TEST_F(TutorialTest, AFreshGameShowsTheFirstArrowOnly) {
  Load({}, true);
  EXPECT_TRUE(Tutorial().activeSelf());
  EXPECT_TRUE(Shown("Arrow1"));
  for (const char* hidden : {"Arrow2", "Arrow3", "Arrow4", "Hint1", "Hint2"})
    EXPECT_FALSE(Shown(hidden)) << hidden;
  EXPECT_TRUE(e_.prefs().HasKey(keys::kTutorial.name));
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kTutorial), 0);
}

TEST_F(TutorialTest, OneItemDoesNotAdvanceTwoSwitchToTheUnloadArrow) {
  Load({}, true);
  Collect(1);
  EXPECT_TRUE(Shown("Arrow1"));
  EXPECT_FALSE(Shown("Arrow2"));
  Collect(1);
  EXPECT_FALSE(Shown("Arrow1"));
  EXPECT_TRUE(Shown("Arrow2"));
}

TEST_F(TutorialTest, UnloadingEverythingShowsTheBatteryArrowAndTheFirstHint) {
  Load({}, true);
  Collect(2);
  UnloadAll();
  EXPECT_FALSE(Shown("Arrow2"));
  EXPECT_TRUE(Shown("Arrow3"));
  EXPECT_TRUE(Shown("Hint1"));
  EXPECT_FALSE(Shown("Hint2"));
  Collect(2);  // the checks are not edge-triggered: two items show the unload arrow again
  EXPECT_TRUE(Shown("Arrow2"));
  EXPECT_TRUE(Shown("Arrow3"));
}

TEST_F(TutorialTest, AFullBatteryWaitsForTheUnloadThenAdvancesInThatSameFrame) {
  Load({}, true);
  FillBattery();
  Collect(2);
  EXPECT_TRUE(Shown("Arrow2"));
  EXPECT_FALSE(Shown("Arrow4"));
  EXPECT_FALSE(Shown("Hint2"));
  bool firstHintAlone = false;
  UnloadAll([&] {
    if (Shown("Hint1") && !Shown("Hint2")) firstHintAlone = true;
  });
  EXPECT_FALSE(firstHintAlone);
  EXPECT_FALSE(Shown("Arrow3"));
  EXPECT_TRUE(Shown("Arrow4"));
  EXPECT_TRUE(Shown("Hint1"));
  EXPECT_TRUE(Shown("Hint2"));
}

TEST_F(TutorialTest, AFullPanelBeforeTheBatteryStepDoesNotEndTheTutorial) {
  Load({}, true);
  FillPanel();
  Collect(2);
  UnloadAll();
  Frames(30);
  EXPECT_TRUE(Tutorial().activeSelf());
  EXPECT_TRUE(Shown("Arrow3"));
  FillBattery();  // the battery step is reached, and with the panel full it is over at once
  Frames(1);
  EXPECT_FALSE(Tutorial().activeSelf());
  EXPECT_FALSE(Shown("Arrow4"));
}

TEST_F(TutorialTest, AFullPanelAfterTheBatteryStepEndsTheTutorial) {
  Load({}, true);
  Collect(2);
  UnloadAll();
  FillBattery();
  Frames(2);
  EXPECT_TRUE(Shown("Arrow4"));
  EXPECT_TRUE(Tutorial().activeSelf());
  Battery(1).bateryCharge = 0.1f;  // an arm drew on it: below full, the battery step stays done
  Frames(2);
  ASSERT_FALSE(Battery(1).batteryIsFull);
  EXPECT_FALSE(Shown("Arrow3"));
  EXPECT_TRUE(Shown("Arrow4"));
  FillPanel();
  Frames(2);
  EXPECT_FALSE(Tutorial().activeSelf());
  EXPECT_FALSE(Shown("Arrow4"));
  Collect(2);  // over for good
  EXPECT_FALSE(Tutorial().activeSelf());
}

TEST_F(TutorialTest, TheTutorialKeyAboveZeroEndsItWhateverTheStep) {
  Load({}, true);
  Collect(2);
  keys::Set(e_.prefs(), keys::kTutorial, 1);  // the tutorial dummy was completed
  Frames(1);
  EXPECT_FALSE(Tutorial().activeSelf());
}

TEST_F(TutorialTest, AGameWithTheTutorialDoneNeverShowsIt) {
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kTutorial, 3); }, true);
  EXPECT_FALSE(Tutorial().activeSelf());
  EXPECT_FALSE(Object("/Tutorial/Arrow1").activeInHierarchy());
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kTutorial), 3);
}

}  // namespace
}  // namespace game::test
