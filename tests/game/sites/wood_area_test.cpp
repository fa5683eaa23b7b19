// WoodArea on the carry fixture, through real trigger contacts and the area's animation events:
// the one-second dwell, the latch and who gets served, release on any exit, kinds by tag.
#include "game/sites/wood_area.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "tests/game/player/carry_scene.h"

namespace game::test {
namespace {

using engine::Vec3;

class WoodAreaTest : public CarryScene {
 protected:
  void SetUp() override {
    CarryScene::SetUp();
    Load();
  }

  WoodArea& Wood() { return ComponentOf<WoodArea>("/WoodSite/WoodArea"); }
  float Fill() { return Wood().fillimage->fillAmount; }
  bool PlayerStacking() { return Player().IsInvoking("WoodStackStart"); }
  static bool Idle(Helper& h) { return h.GetComponent<engine::Animator>()->GetBool("Idle"); }
  static bool Run(Helper& h) { return h.GetComponent<engine::Animator>()->GetBool("Run"); }
};

// The first step inside is the entry; the dwell sums 0.02 s per stay in float and is complete
// at the 51st stay.
TEST_F(WoodAreaTest, LatchesThePlayerAfterOneSecondOfStays) {
  PlacePlayer(kWoodArea);
  FixedSteps(51);  // the entry and 50 stays
  EXPECT_TRUE(Wood().playericeride);
  EXPECT_FALSE(Wood().a);
  EXPECT_GT(Fill(), 0.98f);
  FixedSteps(1);
  EXPECT_TRUE(Wood().a);
  EXPECT_EQ(Player().TriggerParent.get(), &WoodEntry());
  ExpectNear(Player().TriggerPos, WoodEntry().position());
}

TEST_F(WoodAreaTest, APlayerLeavingAfterJustUnderASecondGetsNothing) {
  PlacePlayer(kWoodArea);
  e_.RunFor(0.99);
  EXPECT_FALSE(Wood().a);
  EXPECT_GT(Fill(), 0.9f);
  PlacePlayer(kOutside);
  e_.RunFor(1);
  EXPECT_FALSE(Wood().a);
  EXPECT_FALSE(Wood().playericeride);
  EXPECT_EQ(Fill(), 0);
  EXPECT_TRUE(Player().StackList.empty());
  EXPECT_FALSE(PlayerStacking());
}

TEST_F(WoodAreaTest, TheOnTriggerEventStartsWoodStackingAndTheExitEventStopsIt) {
  PlacePlayer(kWoodArea);
  ASSERT_TRUE(RunUntil([&] { return Wood().a; }));
  // The event of "onTrigger" (this frame's animation stage) starts the timer; its first tick
  // runs in the next frame.
  EXPECT_EQ(Wood().WoodAreaAnim->GetCurrentStateName(), "onTrigger");
  EXPECT_TRUE(PlayerStacking());
  EXPECT_TRUE(Player().StackList.empty());
  Frames(1);
  EXPECT_EQ(Player().StackList.size(), 1u);
  ASSERT_TRUE(RunUntil([&] { return Player().StackList.size() == 2u; }, 0.5));
  for (const auto& item : Player().StackList) EXPECT_EQ(item->tag, "Wood");

  PlacePlayer(kOutside);
  ASSERT_TRUE(RunUntil([&] { return !Wood().playericeride; }));
  Frames(1);
  EXPECT_EQ(Wood().WoodAreaAnim->GetCurrentStateName(), "exitTrigger");
  EXPECT_FALSE(PlayerStacking());
  EXPECT_FALSE(Wood().a);
  const size_t carried = Player().StackList.size();
  e_.RunFor(1);
  EXPECT_EQ(Player().StackList.size(), carried);
}

// The player's column does not fill meanwhile (a full player gives a waiting helper its turn).
TEST_F(WoodAreaTest, AHelperArrivingWhileThePlayerIsLatchedIsNotServedAndItsExitStopsThePlayer) {
  keys::Set(e_.prefs(), keys::kPlayerCapacity, 50);
  PlacePlayer(kWoodArea);
  ASSERT_TRUE(RunUntil([&] { return PlayerStacking(); }));
  Helper& helper = StandingHelper(0, kWoodArea + Vec3(1.2f, 0, 1.2f));
  e_.RunFor(1.5);
  EXPECT_TRUE(Wood().helpericeride);
  EXPECT_FALSE(helper.IsInvoking("WoodStackStart"));
  EXPECT_TRUE(helper.StackList.empty());
  EXPECT_TRUE(PlayerStacking());

  helper.transform().SetPosition(kOutside + Vec3(3, 0, 0));
  ASSERT_TRUE(RunUntil([&] { return !Wood().helpericeride; }));
  EXPECT_FALSE(Wood().a);
  EXPECT_FALSE(Idle(helper));
  EXPECT_TRUE(Run(helper));
  Frames(2);
  EXPECT_FALSE(PlayerStacking());

  // Still inside, the player is latched again after a fresh second.
  const double released = Now();
  ASSERT_TRUE(RunUntil([&] { return Wood().a; }, 1.5));
  EXPECT_NEAR(Now() - released, 1.0, 0.05);
  Frames(2);
  EXPECT_TRUE(PlayerStacking());
}

// A player and a helper inside together take turns, nobody leaving: the player first (nobody
// was served here before), until his column is full; then the helper after a fresh second; then,
// the helper gone, the player again, who stays full and lets the next helper go first.
TEST_F(WoodAreaTest, APlayerAndAHelperInsideTogetherAreServedInTurn) {
  PlacePlayer(kWoodArea);
  Helper& helper = StandingHelper(0, kWoodArea + Vec3(1.2f, 0, 1.2f));
  auto helperStacking = [&](Helper& h) { return h.IsInvoking("WoodStackStart"); };
  ASSERT_TRUE(RunUntil([&] { return PlayerStacking(); }, 1.5));
  EXPECT_FALSE(helperStacking(helper));
  ASSERT_TRUE(RunUntil([&] { return Player().ColumnFull(); }, 2));
  const double full = Now();
  ASSERT_TRUE(RunUntil([&] { return helperStacking(helper); }, 2));
  // A fresh dwell after the player's turn, which his stays advance too: half a second.
  EXPECT_NEAR(Now() - full, 0.5, 0.05);
  EXPECT_FALSE(PlayerStacking());
  EXPECT_EQ(helper.TriggerParent.get(), &WoodEntry());

  helper.transform().SetPosition(kOutside + Vec3(3, 0, 0));
  ASSERT_TRUE(RunUntil([&] { return !helperStacking(helper); }));
  Helper& next = StandingHelper(1, kWoodArea + Vec3(-1.2f, 0, 1.2f));
  ASSERT_TRUE(RunUntil([&] { return helperStacking(next); }, 2.5));
  EXPECT_FALSE(PlayerStacking());
  EXPECT_TRUE(Player().ColumnFull());
}

// The player, served and far from full, loses his turn to a waiting helper as soon as anyone
// leaves: served last, he waits while a helper is inside.
TEST_F(WoodAreaTest, ANonFullPlayersTurnEndsWhenSomeoneLeavesWhileAHelperWaits) {
  keys::Set(e_.prefs(), keys::kPlayerCapacity, 50);
  PlacePlayer(kWoodArea);
  ASSERT_TRUE(RunUntil([&] { return PlayerStacking(); }, 1.5));
  Helper& waiting = StandingHelper(0, kWoodArea + Vec3(1.2f, 0, 1.2f));
  Helper& leaving = StandingHelper(1, kWoodArea + Vec3(-1.2f, 0, 1.2f));
  e_.RunFor(0.5);
  ASSERT_TRUE(PlayerStacking());
  ASSERT_FALSE(Player().ColumnFull());

  leaving.transform().SetPosition(kOutside + Vec3(3, 0, 0));
  ASSERT_TRUE(RunUntil([&] { return waiting.IsInvoking("WoodStackStart"); }, 2));
  EXPECT_FALSE(PlayerStacking());
  EXPECT_FALSE(Player().ColumnFull());
  EXPECT_EQ(waiting.TriggerParent.get(), &WoodEntry());
}

TEST_F(WoodAreaTest, OfTwoHelpersOneIsServedAndTheOtherAfterAFreshSecondOnceItLeaves) {
  Helper& first = StandingHelper(0, kWoodArea + Vec3(-1.2f, 0, 0));
  Helper& second = StandingHelper(1, kWoodArea + Vec3(1.2f, 0, 0));
  auto served = [&](Helper& h) { return h.IsInvoking("WoodStackStart"); };
  ASSERT_TRUE(RunUntil([&] { return served(first) || served(second); }, 2));
  ASSERT_NE(served(first), served(second));
  Helper& leaving = served(first) ? first : second;
  Helper& waiting = served(first) ? second : first;
  EXPECT_EQ(waiting.TriggerParent.get(), nullptr);

  leaving.transform().SetPosition(kOutside + Vec3(3, 0, 0));
  ASSERT_TRUE(RunUntil([&] { return !served(leaving); }));
  const double released = Now();
  ASSERT_TRUE(RunUntil([&] { return served(waiting); }, 1.5));
  EXPECT_NEAR(Now() - released, 1.0, 0.05);
  EXPECT_EQ(waiting.TriggerParent.get(), &WoodEntry());
}

TEST_F(WoodAreaTest, AnIronAreaServesALatchedHelperWithIronNotThePlayer) {
  Helper& helper = StandingHelper(0, kIronArea);
  ASSERT_TRUE(RunUntil([&] { return helper.IsInvoking("IronStackStart"); }, 2));
  EXPECT_FALSE(Player().IsInvoking("IronStackStart"));
  EXPECT_FALSE(helper.IsInvoking("WoodStackStart"));
  EXPECT_EQ(helper.TriggerParent.get(), Object("/IronSite/IronArea").transform().GetChild(1));
  ASSERT_TRUE(RunUntil([&] { return !helper.StackList.empty(); }));
  EXPECT_EQ(helper.StackList[0]->tag, "Iron");
  EXPECT_TRUE(Player().StackList.empty());
}

TEST_F(WoodAreaTest, AnUntaggedColliderLeavingResetsTheDwellAndLatchWithoutStoppingAnyone) {
  PlacePlayer(kWoodArea);
  ASSERT_TRUE(RunUntil([&] { return PlayerStacking(); }));
  engine::GameObject& stranger = Stranger(kWoodArea + Vec3(1, 0.5f, 1));
  FixedSteps(3);
  stranger.transform().SetPosition(kOutside + Vec3(-3, 0, 0));
  FixedSteps(1);
  EXPECT_FALSE(Wood().a);
  EXPECT_TRUE(Wood().playericeride);
  Frames(2);
  EXPECT_NE(Wood().WoodAreaAnim->GetCurrentStateName(), "exitTrigger");
  EXPECT_TRUE(PlayerStacking());
  EXPECT_LT(Fill(), 0.1f);  // the dwell starts over from 0
}

TEST_F(WoodAreaTest, AHelperPassingThroughIsTurnedAndSetIdleAndKeepsItsBoolsOnLeaving) {
  Helper& helper = StandingHelper(0, kOutside + Vec3(3, 0, 0));
  Frames(2);
  helper.transform().SetPosition(kWoodArea);
  FixedSteps(1);
  EXPECT_TRUE(Idle(helper));
  EXPECT_FALSE(Run(helper));
  e_.RunFor(0.3);
  ExpectNear(helper.transform().eulerAngles(), {0, 180, 0}, 1e-2f);
  helper.transform().SetPosition(kOutside + Vec3(3, 0, 0));
  FixedSteps(2);
  EXPECT_FALSE(Wood().helpericeride);
  EXPECT_TRUE(Idle(helper));
  EXPECT_FALSE(Run(helper));
  EXPECT_TRUE(helper.StackList.empty());
}

}  // namespace
}  // namespace game::test
