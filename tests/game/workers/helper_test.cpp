// Helper on the carry fixture: a whole trip walked on the navmesh, the choice of resource and
// stock points, the stacking and unloading steps and their landing places.
#include "game/workers/helper.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animator.h"
#include "tests/game/player/carry_scene.h"

namespace game::test {
namespace {

using engine::GameObject;
using engine::Vec3;

constexpr double kFrame = 1.0 / 60;

class HelperTest : public CarryScene {
 protected:
  Vec3 MarkerAt(Helper& h) { return h.Target->transform().position(); }
  Vec3 KaynakPoint(Helper& h, int i) { return h.KaynakPoints[i]->position(); }
  Vec3 StockPoint(Helper& h, int i) { return h.StockPoints[i]->position(); }
  static bool Same(Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-4f; }
  engine::Transform& EmptyPile() {
    GameObject& pile = e_.CreateObject("EmptyPile");
    pile.transform().SetPosition({-3, 0, 3});
    return pile.transform();
  }
};

// "HelperCapacity" 1 on a fresh store: one item, on to a stock point at the next step, and
// straight back to a resource point after unloading it. The iron site is open, so point 1.
TEST_F(HelperTest, WalksOneTripWithCapacityOne) {
  Load({}, true);
  Helper& helper = ComponentOf<Helper>("/Helpers/Helper0");
  EXPECT_TRUE(Same(MarkerAt(helper), KaynakPoint(helper, 1)));

  ASSERT_TRUE(RunUntil([&] { return !helper.StackList.empty(); }, 8));
  const double taken = Now();
  EXPECT_EQ(helper.StackList[0]->tag, "Iron");
  ASSERT_TRUE(RunUntil([&] { return !Same(MarkerAt(helper), KaynakPoint(helper, 1)); }, 1));
  EXPECT_NEAR(Now() - taken, 0.5, kFrame + 1e-6);
  EXPECT_TRUE(Same(MarkerAt(helper), StockPoint(helper, 0)) ||
              Same(MarkerAt(helper), StockPoint(helper, 1)));
  EXPECT_EQ(helper.StackList.size(), 1u);

  ASSERT_TRUE(RunUntil([&] { return helper.UnStackCount == 1; }, 10));
  EXPECT_TRUE(helper.StackList.empty());
  EXPECT_EQ(helper.StackCount, 0);
  EXPECT_TRUE(Same(MarkerAt(helper), KaynakPoint(helper, 1)));
  ASSERT_TRUE(RunUntil([&] { return helper.GetComponent<engine::Animator>()->GetBool("Run"); }, 5));
  ASSERT_TRUE(RunUntil([&] { return helper.StackList.size() == 1u; }, 10));  // the next trip
}

// The grandparent (site root) of each resource point decides; point 0 is always open.
TEST_F(HelperTest, KaynakGoTakesTheHighestOpenResourcePoint) {
  struct Case {
    bool ironOpen, diamondOpen;
    int expected;
  };
  const Case cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 2}};
  Load();
  Helper& helper = StandingHelper(0, kOutside);
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Object("/IronSite").SetActive(c.ironOpen);
    Object("/DiamondSite").SetActive(c.diamondOpen);
    helper.Target->transform().SetPosition({0, 0, 0});
    helper.KaynakGo();
    EXPECT_TRUE(Same(MarkerAt(helper), KaynakPoint(helper, c.expected)));
  }
}

TEST_F(HelperTest, StockGoTakesPointZeroWhileTheParentOfPointOneIsInactive) {
  Load();
  Helper& helper = StandingHelper(0, kOutside);
  Frames(1);
  Object("/Station2/PileRoot/Pile").SetActive(false);
  for (int i = 0; i < 20; ++i) {
    helper.StockGo();
    EXPECT_TRUE(Same(MarkerAt(helper), StockPoint(helper, 0)));
  }
}

// Two open stations: never the point the marker stands on, so the draws alternate; a closed
// station (three levels above its point) is never drawn.
TEST_F(HelperTest, StockGoDrawsAnOpenPointOtherThanTheMarkersOwn) {
  Load();
  Helper& helper = StandingHelper(0, kOutside);
  Frames(1);
  helper.StockGo();
  for (int i = 0; i < 20; ++i) {
    const Vec3 before = MarkerAt(helper);
    helper.StockGo();
    EXPECT_FALSE(Same(MarkerAt(helper), before));
  }
  Object("/Station1").SetActive(false);
  for (int i = 0; i < 5; ++i) {
    helper.Target->transform().SetPosition({0, 0, 0});
    helper.StockGo();
    EXPECT_TRUE(Same(MarkerAt(helper), StockPoint(helper, 1)));
  }
}

// The marker on point 1 and station 1 closed: no point qualifies; the draw gives up and takes
// point 0 instead of drawing for ever.
TEST_F(HelperTest, StockGoFallsBackToPointZeroWhenNoPointQualifies) {
  Load();
  Helper& helper = StandingHelper(0, kOutside);
  Frames(1);
  Object("/Station1").SetActive(false);
  helper.Target->transform().SetPosition(StockPoint(helper, 1));
  helper.StockGo();
  EXPECT_TRUE(Same(MarkerAt(helper), StockPoint(helper, 0)));
}

// A full stack sends the helper off once per trip: the next full step leaves the marker alone.
TEST_F(HelperTest, ASecondFullStepDoesNotMoveTheMarkerAgain) {
  Load();
  Helper& helper = StandingHelper(0, kOutside);
  Frames(1);
  helper.TriggerParent = &WoodEntry();
  helper.WoodStackControl();
  ASSERT_TRUE(RunUntil(
      [&] {
        return Same(MarkerAt(helper), StockPoint(helper, 0)) ||
               Same(MarkerAt(helper), StockPoint(helper, 1));
      },
      1));
  const Vec3 elsewhere{1, 0, 1};
  helper.Target->transform().SetPosition(elsewhere);
  e_.RunFor(1.1);
  EXPECT_TRUE(Same(MarkerAt(helper), elsewhere));
  EXPECT_EQ(helper.StackList.size(), 1u);
  EXPECT_TRUE(helper.IsInvoking("WoodStackStart"));
}

TEST_F(HelperTest, AnItemSlidingWhenTheStackingStopsStillLandsOnTheBack) {
  Load();
  Helper& helper = StandingHelper(0, kOutside);
  Frames(1);
  helper.TriggerParent = &WoodEntry();
  helper.WoodStackControl();
  e_.Step();
  helper.WoodStackStop();
  ASSERT_EQ(helper.StackList.size(), 1u);
  EXPECT_EQ(helper.StackCount, 0);
  e_.RunFor(1.2);
  EXPECT_EQ(helper.StackCount, 1);
  EXPECT_EQ(helper.StackList[0]->transform().parent(), helper.stack.get());
  ExpectNear(helper.StackList[0]->transform().localPosition(), {0, 0, 0});
}

// Wood lands on the next free place (0.075 apart); a diamond by the list's length, at least one
// place higher.
TEST_F(HelperTest, LandingHeightsByKind) {
  struct Case {
    void (Helper::*control)();
    bool diamond;
  };
  const Case cases[] = {{&Helper::WoodStackControl, false}, {&Helper::DiamondStackControl, true}};
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kHelperCapacity, 3); });
  Helper& helper = StandingHelper(0, kOutside);
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diamond ? "diamond" : "wood");
    helper.StackList.clear();
    helper.StackCount = 0;
    helper.TriggerParent = &WoodEntry();
    (helper.*c.control)();
    e_.RunFor(3);
    helper.CancelInvoke();
    ASSERT_EQ(helper.StackList.size(), 3u);
    for (int k = 0; k < 3; ++k) {
      const float y = helper.StackList[k]->transform().localPosition().y;
      if (c.diamond) {
        EXPECT_GE(y, 0.075f * static_cast<float>(k + 1) - 1e-5f) << k;
        EXPECT_LE(y, 0.075f * 3 + 1e-5f) << k;
      } else {
        EXPECT_NEAR(y, 0.075f * static_cast<float>(k), 1e-5f) << k;
      }
    }
  }
}

// Four items onto a pile with no other children: (0, 0, n) for n = 1..4, top first, each turned
// 90 degrees about X; the empty stack sends the helper back to a resource point.
TEST_F(HelperTest, UnloadsFourItemsIntoARowAndHeadsBack) {
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kHelperCapacity, 4); });
  Helper& helper = StandingHelper(0, kOutside);
  Frames(1);
  helper.TriggerParent = &WoodEntry();
  helper.WoodStackControl();
  ASSERT_TRUE(RunUntil([&] { return helper.StackList.size() == 4u; }));
  e_.RunFor(1);
  helper.WoodStackStop();
  const std::vector<engine::Ref<GameObject>> carried = helper.StackList;
  engine::Animator& anim = *helper.GetComponent<engine::Animator>();

  engine::Transform& pile = EmptyPile();
  helper.TriggerParent = &pile;
  helper.WoodUnloadingControl();
  EXPECT_TRUE(anim.GetBool("Idle"));
  EXPECT_FALSE(anim.GetBool("Run"));
  e_.RunFor(2.2);
  EXPECT_TRUE(helper.StackList.empty());
  EXPECT_EQ(helper.StackCount, 0);
  EXPECT_EQ(helper.UnStackCount, 4);
  ASSERT_EQ(pile.childCount(), 4);
  for (int k = 0; k < 4; ++k) {
    engine::Transform& item = carried[3 - k]->transform();
    EXPECT_EQ(pile.GetChild(k), &item);
    ExpectNear(item.localPosition(), {0, 0, static_cast<float>(k + 1)});
    ExpectNear(item.localEulerAngles(), {90, 0, 0}, 1e-3f);
  }
  EXPECT_TRUE(Same(MarkerAt(helper), KaynakPoint(helper, 1)));
  helper.WoodUnloadingStop();
  EXPECT_FALSE(anim.GetBool("Idle"));
  EXPECT_TRUE(anim.GetBool("Run"));
  EXPECT_FALSE(helper.IsInvoking("WoodUnloadingStart"));
}

// Only the wood form sends the helper back; the iron form leaves the marker and the bools alone.
TEST_F(HelperTest, TheIronUnloadingFormNeitherSetsIdleNorHeadsBack) {
  Load();
  Helper& helper = StandingHelper(0, kOutside);
  Frames(1);
  helper.TriggerParent = &WoodEntry();
  helper.IronStackControl();
  ASSERT_TRUE(RunUntil([&] { return helper.StackList.size() == 1u; }));
  e_.RunFor(1.2);
  helper.IronStackStop();
  engine::Animator& anim = *helper.GetComponent<engine::Animator>();
  const bool idle = anim.GetBool("Idle");
  const Vec3 marker = MarkerAt(helper);
  helper.TriggerParent = &EmptyPile();
  helper.IronUnloadingControl();
  EXPECT_EQ(anim.GetBool("Idle"), idle);
  e_.RunFor(1);
  EXPECT_TRUE(helper.StackList.empty());
  EXPECT_TRUE(Same(MarkerAt(helper), marker));
}

}  // namespace
}  // namespace game::test
