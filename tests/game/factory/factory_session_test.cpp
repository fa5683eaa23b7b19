// Scripted sessions on the level: the first loop of scenes/fixtures/factory_first_loop.txt (start,
// wood, pile, battery, panel computer, the first dummy on show and its money), hired helpers on the
// navmesh, the end screens' reload, and determinism: the same seed and script give the same state
// hash after N frames, another script or seed another hash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "engine/prefs/pref_store.h"
#include "game/player/money.h"
#include "game/player/player_controller.h"
#include "game/player/player_trigger_controller.h"
#include "game/production/arm_controller.h"
#include "game/production/batery.h"
#include "game/production/panel_pc.h"
#include "game/sites/unloading.h"
#include "game/workers/helper.h"
#include "tests/game/factory/factory_scene.h"

namespace game::test {
namespace {

class FactorySessionTest : public FactoryScene {};

TEST_F(FactorySessionTest, TheFirstLoopRunsFromWoodToTheFirstDummyOnShowAndItsMoney) {
  FactoryRun run;
  run.UseScriptFile(kFirstLoopScript);
  engine::Transform& pile = run.Object("/Set1/Unit1/Pile").transform();
  const int onPile = pile.childCount();

  run.RunUntil(1.0);
  EXPECT_TRUE(run.Object("/Canvas/StartScreen").activeSelf());
  EXPECT_FALSE(run.Object("/Canvas/Joystick").activeSelf()) << "the worker waits for the start";
  run.RunUntil(2.0);
  EXPECT_FALSE(run.Object("/Canvas/StartScreen").activeSelf());
  EXPECT_TRUE(run.Object("/Canvas/Joystick").activeSelf());

  run.RunUntil(5.6);  // standing in the wood area until the walk on
  PlayerTriggerController& player = *PlayerTriggerController::Instance();
  ASSERT_EQ(player.StackList.size(), 4u);
  EXPECT_EQ(player.StackCount, 4);
  EXPECT_TRUE(player.maxText->gameObject().activeSelf());
  for (const auto& item : player.StackList) EXPECT_EQ(item->tag, "Wood");
  EXPECT_TRUE(run.Object("/Tutorial/Arrow2").activeSelf()) << "the tutorial points at the piles";

  run.RunUntil(7.5);
  EXPECT_TRUE(run.ComponentOf<Unloading>("/Set1/Unit1/Pile").playerInArea);
  run.RunUntil(9.0);
  EXPECT_TRUE(player.StackList.empty());
  EXPECT_EQ(player.UnStackCount, 4);
  EXPECT_EQ(pile.childCount(), onPile + 4);
  EXPECT_FALSE(player.maxText->gameObject().activeSelf());
  EXPECT_EQ(run.ComponentOf<ArmController>("/Set1/Unit1/CuttingArm").armState, ArmState::Idle)
      << "the battery is empty";

  run.RunUntil(16);  // placed at the tap generator, tapping
  EXPECT_FLOAT_EQ(run.ComponentOf<PlayerController>("/Player").joysticklimit, 0.95f);
  EXPECT_GT(run.ComponentOf<Batery>("/Set1/Battery").bateryCharge, 0.2f);
  EXPECT_NE(run.ComponentOf<ArmController>("/Set1/Unit1/CuttingArm").armState, ArmState::Idle);

  run.RunUntil(25);  // placed at the panel generator, tapping
  EXPECT_FLOAT_EQ(run.ComponentOf<PlayerController>("/Player").joysticklimit, 0.95f);
  EXPECT_GT(run.ComponentOf<PanelPc>("/Set1/PanelComputer").panelCharge, 0.2f);

  // The cut pieces reach the basket, the welding arm completes the tutorial dummy, and the dummy
  // walks to show platform 1 with its big money pickup.
  run.RunUntil(65);
  engine::Transform& slot = run.Object("/ShowRow/Platform1/Slot").transform();
  ASSERT_EQ(slot.childCount(), 1);
  EXPECT_EQ(slot.GetChild(0)->GetChild(0)->gameObject().tag, "TutorialDummy");
  EXPECT_EQ(run.engine().prefs().GetInt("ShowPlat1"), 1);
  EXPECT_EQ(run.engine().prefs().GetInt("Tutorial"), 1);
  EXPECT_FALSE(run.Object("/Tutorial").activeSelf()) << "the tutorial ends with the first dummy";
  engine::Transform& bigMoney = run.Object("/ShowRow/Platform1/BigMoneyArea").transform();
  ASSERT_EQ(bigMoney.childCount(), 1);
  EXPECT_EQ(bigMoney.GetChild(0)->gameObject().GetComponent<Money>()->money, 500);
  engine::Transform& area = run.Object("/Set1/Line/DummyArea").transform();
  ASSERT_GE(area.childCount(), 1);
  EXPECT_NE(area.GetChild(area.childCount() - 1)->GetChild(0)->gameObject().tag, "TutorialDummy")
      << "the next dummy is a normal one";

  run.RunUntil(70);  // the worker picks the money up
  EXPECT_GE(run.engine().prefs().GetFloat("TotalMoney"), 500.0f);
  EXPECT_EQ(engine::Log::ErrorCount(), 0) << LoggedErrors();
}

// A hired helper walks the loop on the level's navmesh: to the highest open resource area, its
// column filled there, to one of the open piles and back, twice.
struct HelperCase {
  const char* name;
  std::vector<const char*> bought;  // pay keys written up to their price
  const char* kind;                 // what the helper carries
  friend void PrintTo(const HelperCase& c, std::ostream* os) { *os << c.name; }
};

class FactoryHelperTest : public FactoryScene, public testing::WithParamInterface<HelperCase> {};

TEST_P(FactoryHelperTest, AHiredHelperFetchesFromTheHighestOpenAreaAndUnloadsOntoAnOpenPile) {
  const HelperCase& c = GetParam();
  FactoryRun run(1, [&](engine::PrefStore& s) {
    s.SetInt("HelperPiece", 1);
    s.SetInt("HelperCapacity", 2);
    for (const char* zone : c.bought)
      s.SetFloat(std::string(zone) + "pay", std::string(zone) == "demir" ? 2000 : 3000);
  });
  run.Frames(2);
  const Helper& helper = run.ComponentOf<Helper>("/Helpers/Helper0");
  ASSERT_TRUE(helper.gameObject().activeSelf());
  EXPECT_FALSE(run.Object("/Helpers/Helper1").activeSelf());

  // Two whole trips: the second needs the first one's latch cleared on its way back.
  bool carried = false;
  while (run.Now() < 90 && helper.UnStackCount < 4) {
    run.Step();
    for (const auto& item : helper.StackList) carried = carried || (item && item->tag == c.kind);
  }
  EXPECT_TRUE(carried) << "never carried " << c.kind;
  EXPECT_GE(helper.UnStackCount, 4) << "the helper did not unload twice within 90 s";
  int onPiles = 0;
  for (const char* pile : {"/Set1/Unit1/Pile", "/Set1/Unit2/Pile"})
    for (int i = 0; i < run.Object(pile).transform().childCount(); ++i)
      onPiles += run.Object(pile).transform().GetChild(i)->gameObject().tag == c.kind;
  EXPECT_GE(onPiles, 1) << "only set 1's first two piles are open";
  EXPECT_EQ(engine::Log::ErrorCount(), 0) << LoggedErrors();
}

INSTANTIATE_TEST_SUITE_P(Areas, FactoryHelperTest,
                         testing::Values(HelperCase{"WoodOnly", {}, "Wood"},
                                         HelperCase{"IronBought", {"demir"}, "Iron"},
                                         HelperCase{"DiamondBought", {"diamond"}, "Diamond"},
                                         HelperCase{"Both", {"demir", "diamond"}, "Diamond"}),
                         [](const testing::TestParamInfo<HelperCase>& info) {
                           return std::string(info.param.name);
                         });

// The player stands in the wood area, where all three hired helpers head too: they are served in
// turn, and within a minute every one of them has carried wood; they walk around the worker
// and never shove him.
TEST_F(FactorySessionTest, ThePlayerAndThreeHelpersInOneAreaAreAllServedAndHeIsNotShoved) {
  FactoryRun run(1, [](engine::PrefStore& s) {
    s.SetInt("HelperPiece", 3);
    s.SetInt("HelperCapacity", 2);
  });
  run.UseScriptText("at 1.0 tap 540 960\nat 1.6 joystick -0.7682 -0.6402\nat 2.58 joystick 0 0\n");
  run.Frames(2);
  std::vector<const Helper*> helpers;
  for (int i = 0; i < 3; ++i)
    helpers.push_back(&run.ComponentOf<Helper>("/Helpers/Helper" + std::to_string(i)));
  std::vector<bool> served(helpers.size(), false);
  const PlayerTriggerController& player = *PlayerTriggerController::Instance();
  bool playerServed = false;
  run.RunUntil(3.5);  // the walk has ended, the worker stands
  const engine::Transform& worker = run.Object("/Player").transform();
  const engine::Vec3 stood = worker.position();
  float shoved = 0, closest = 100;
  while (run.Now() < 62) {
    run.Step();
    shoved = std::max(shoved, glm::length(worker.position() - stood));
    for (const Helper* h : helpers) {
      const engine::Vec3 d = h->transform().position() - worker.position();
      closest = std::min(closest, std::hypot(d.x, d.z));
    }
    playerServed = playerServed || !player.StackList.empty();
    for (size_t i = 0; i < helpers.size(); ++i)
      served[i] = served[i] || !helpers[i]->StackList.empty();
  }
  const engine::Vec3 at = run.Object("/Player").transform().position();
  EXPECT_LT(glm::length(at - run.Object("/WoodSite/WoodArea").transform().position()), 1.5f)
      << "the player stood in the wood area";
  EXPECT_TRUE(playerServed);
  for (size_t i = 0; i < helpers.size(); ++i) EXPECT_TRUE(served[i]) << "helper " << i;
  EXPECT_LT(shoved, 0.05f) << "the helpers never push the standing worker";
  EXPECT_GT(closest, 0.7f) << "they steer around him: his radius and theirs are 0.5 and 0.4";
  EXPECT_EQ(engine::Log::ErrorCount(), 0) << LoggedErrors();
}

// The worker stands in the middle of a purchase zone until it is bought: whatever the purchase
// switches on (a show platform with its stages, a station with its machine) leaves him where he
// stands.
struct ZoneCase {
  const char* name;
  const char* zone;
  float price;
  bool set2;  // set 2 bought first
  friend void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }
};

class FactoryPurchaseTest : public FactoryScene, public testing::WithParamInterface<ZoneCase> {};

TEST_P(FactoryPurchaseTest, WhatAPurchaseSwitchesOnLeavesTheWorkerWhereHeStands) {
  const ZoneCase& c = GetParam();
  FactoryRun run(1, [&](engine::PrefStore& s) {
    s.SetFloat("TotalMoney", c.price);
    if (c.set2) s.SetFloat("cnvsset2pay", 5000);
  });
  run.Frames(2);
  engine::GameObject& zone = run.Object(c.zone);
  ASSERT_TRUE(zone.activeInHierarchy());
  engine::Transform& worker = run.Object("/Player").transform();
  worker.SetPosition(zone.transform().position());
  run.Frames(10);
  const engine::Vec3 stood = worker.position();
  float moved = 0;
  while (zone.activeSelf() && run.Now() < 10) {
    run.Step();
    moved = std::max(moved, glm::length(worker.position() - stood));
  }
  ASSERT_FALSE(zone.activeSelf()) << "the zone was not bought";
  for (int i = 0; i < 60; ++i) {
    run.Step();
    moved = std::max(moved, glm::length(worker.position() - stood));
  }
  EXPECT_LT(moved, 0.05f);
  EXPECT_EQ(engine::Log::ErrorCount(), 0) << LoggedErrors();
}

INSTANTIATE_TEST_SUITE_P(Zones, FactoryPurchaseTest,
                         testing::Values(ZoneCase{"Arm1", "/Set1/Arm1Zone", 1000, false},
                                         ZoneCase{"Arm2", "/Set1/Arm2Zone", 2000, false},
                                         ZoneCase{"Arm3", "/Set1/Line/Arm3Zone", 1000, false},
                                         ZoneCase{"Arm4", "/Set1/Line/Arm4Zone", 2000, false},
                                         ZoneCase{"Iron", "/IronZone", 2000, false},
                                         ZoneCase{"Diamond", "/DiamondZone", 3000, false},
                                         ZoneCase{"Set2", "/Set2Zone", 5000, false},
                                         ZoneCase{"Arm5", "/Set2/Arm1Zone", 1000, true},
                                         ZoneCase{"Arm7", "/Set2/Line/Arm3Zone", 1000, true},
                                         ZoneCase{"Show1", "/ShowRow/Show1Zone", 3000, false},
                                         ZoneCase{"Show2", "/ShowRow/Show2Zone", 3000, false}),
                         [](const testing::TestParamInfo<ZoneCase>& info) {
                           return std::string(info.param.name);
                         });

// The win and lose screens hand over to the exit overlay, whose level event reloads the factory;
// the store keeps what the first run wrote.
struct EndCase {
  const char* name;
  bool win;
  const char* screen;
  const char* component;
  const char* button;
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class FactoryLevelEndTest : public FactoryScene, public testing::WithParamInterface<EndCase> {};

TEST_P(FactoryLevelEndTest, TheEndScreensButtonReloadsTheFactoryAndProgressStays) {
  const EndCase& c = GetParam();
  FactoryRun run;
  run.UseScriptText(std::string("at 1.0 tap 540 960\n") +
                    "at 3.0 call /Canvas UIAnimationManager LevelWinLoseScreenOpen " +
                    (c.win ? "true" : "false") + "\nat 5.0 call " + c.screen + " " + c.component +
                    " " + c.button + "\n");
  run.RunUntil(4.5);
  EXPECT_TRUE(run.Object(c.screen).activeSelf());
  run.engine().prefs().SetInt("PlayerCapacity", 6);
  ASSERT_EQ(run.engine().sceneLoadCount(), 1);
  run.RunUntil(9);
  EXPECT_EQ(run.engine().sceneLoadCount(), 2);
  EXPECT_FALSE(run.Object(c.screen).activeSelf());
  EXPECT_FALSE(run.Object("/Canvas/Joystick").activeSelf())
      << "the new run waits for its start again";
  EXPECT_EQ(run.engine().prefs().GetInt("PlayerCapacity"), 6);
  EXPECT_EQ(run.engine().prefs().GetInt("EntryAnimDontPlay", 1), 0);
  run.RunUntil(12);  // the second start plays the entry animation, then shows the start screen
  EXPECT_TRUE(run.Object("/Canvas/StartScreen").activeSelf());
  EXPECT_EQ(engine::Log::ErrorCount(), 0) << LoggedErrors();
}

// The start screen takes the very first tap, however early: before its start button has grown
// in (0.6 s) as well as after, on a fresh start and on the start after a reload.
TEST_F(FactorySessionTest, TheFirstTapOnTheStartScreenAlwaysStarts) {
  for (double at : {0.017, 0.1, 0.3, 0.5, 0.59, 0.8}) {
    for (bool reloaded : {false, true}) {
      FactoryRun run;
      double shown = 0;  // when the start screen is up
      if (reloaded) {
        run.UseScriptText("at 1.0 tap 540 960\nat 2.0 call /Canvas SceneReloader ReloadScene\n");
        run.RunUntil(2.1);
        ASSERT_TRUE(run.Object("/Canvas/EntryOverlay").activeInHierarchy());
        while (!run.Object("/Canvas/StartScreen").activeSelf() && run.Now() < 12) run.Step();
        shown = run.Now();
        ASSERT_TRUE(run.Object("/Canvas/StartScreen").activeSelf());
      }
      run.UseScriptText("at " + std::to_string(shown + at) + " tap 540 960\n");
      run.RunUntil(shown + at + 1.0);
      const std::string when =
          std::to_string(at) + " s into the start screen" + (reloaded ? " after a reload" : "");
      EXPECT_FALSE(run.Object("/Canvas/StartScreen").activeSelf()) << when;
      EXPECT_TRUE(run.Object("/Canvas/Joystick").activeSelf()) << when;
    }
  }
}

// A returning store plays the entry wipe (about 1.2 s) before the start screen is up; a tap
// while the wipe covers the screen is kept and starts the game once the start screen shows,
// as a tap on the start screen itself does. Without a tap the game waits.
TEST_F(FactorySessionTest, ATapDuringTheEntryWipeStartsTheGame) {
  struct Case {
    bool returning;  // a store with progress, which plays the wipe
    double tapAt;    // seconds after the scene loaded; negative: no tap
  };
  const Case cases[] = {{false, 0.017}, {false, 1.0}, {false, -1}, {true, 0.017},
                        {true, 0.3},    {true, 0.6},  {true, 1.0}, {true, 1.15},
                        {true, 1.3},    {true, 2.0},  {true, -1}};
  for (const Case& c : cases) {
    FactoryRun run(1, [&](engine::PrefStore& s) {
      if (!c.returning) return;
      s.SetInt("EntryAnimDontPlay", 0);
      s.SetInt("Tutorial", 2);
      s.SetFloat("TotalMoney", 640);
    });
    const std::string when = std::string(c.returning ? "returning" : "fresh") + " store, tap at " +
                             std::to_string(c.tapAt);
    if (c.tapAt >= 0) run.UseScriptText("at " + std::to_string(c.tapAt) + " tap 540 960\n");
    run.Step();
    EXPECT_EQ(run.Object("/Canvas/EntryOverlay").activeInHierarchy(), c.returning) << when;
    bool shown = false;  // the start screen was up at some frame
    while (run.Now() < std::max(c.tapAt, 1.5) + 1.0) {
      shown = shown || run.Object("/Canvas/StartScreen").activeSelf();
      run.Step();
    }
    EXPECT_TRUE(shown) << when;
    const bool started = c.tapAt >= 0;
    EXPECT_EQ(run.Object("/Canvas/StartScreen").activeSelf(), !started) << when;
    EXPECT_EQ(run.Object("/Canvas/Joystick").activeSelf(), started) << when;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FactoryLevelEndTest,
    testing::Values(EndCase{"Win", true, "/Canvas/WinScreen", "WinScreenExit", "btnNextClick"},
                    EndCase{"Lose", false, "/Canvas/LoseScreen", "LoseScreenExit",
                            "btnRetryClick"}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

constexpr int kFrames = 900;  // 15 s: start, stacking, unloading and the walk to the generator

uint64_t HashAfter(uint64_t seed, const std::string& script) {
  FactoryRun run(seed);
  run.UseScriptText(script);
  run.Frames(kFrames);
  return run.StateHash();
}

std::string FirstLoopText() {
  std::ifstream in(kFirstLoopScript);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(FactorySessionTest, TheSameSeedAndScriptGiveTheSameStateAndAnotherScriptAnotherState) {
  const std::string script = FirstLoopText();
  ASSERT_FALSE(script.empty());
  const uint64_t first = HashAfter(1, script);
  EXPECT_EQ(HashAfter(1, script), first);
  // The same walk with the first push a tenth of a second later ends elsewhere.
  std::string late = script;
  const std::string push = "at 1.6  joystick";
  ASSERT_NE(late.find(push), std::string::npos);
  late.replace(late.find(push), push.size(), "at 1.7  joystick");
  EXPECT_NE(HashAfter(1, late), first);
  // The visitors' emojis draw from the seeded random source.
  EXPECT_NE(HashAfter(2, script), first);
}

}  // namespace
}  // namespace game::test
