// Unloading, Doors and DangerArea on the carry fixture, through real trigger contacts.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "game/sites/danger_area.h"
#include "game/sites/doors.h"
#include "game/sites/unloading.h"
#include "tests/game/player/carry_scene.h"

namespace game::test {
namespace {

using engine::Vec3;

// Each test places bodies by setting positions and then runs physics steps, so the sites react
// only through their own trigger contacts. Stacking comes first where a test needs cargo, because
// unloading can only move what is already on the back. Results are read from the site flags, the
// carriers' invoke timers and the children of the pile.
class SiteTriggersTest : public CarryScene {
 protected:
  Unloading& Station(int i) {
    return ComponentOf<Unloading>("/Station" + std::to_string(i) + "/PileRoot/Pile");
  }
  engine::Transform& Pile(int i) { return Station(i).transform(); }

  // `n` items of `kind` on the helper's back, taken at the wood area's entry point.
  void StackOnHelper(Helper& helper, int n, void (Helper::*control)()) {
    // The capacity equals n, so the stack reaches exactly the size that the wait below looks for.
    keys::Set(e_.prefs(), keys::kHelperCapacity, n);
    helper.TriggerParent = &WoodEntry();
    (helper.*control)();
    // A fatal assertion in this helper returns from the helper only; the calling test carries on.
    ASSERT_TRUE(RunUntil([&] { return static_cast<int>(helper.StackList.size()) == n; }));
    // Stops the stacking timer before the test moves the helper to a pile. StackCount is compared
    // only after 80 more frames, while the list size is already n here.
    helper.CancelInvoke();
    Frames(80);
    ASSERT_EQ(helper.StackCount, n);
  }
};

// Five items on the back; three ticks (0, 0.2, 0.4 s) before the player leaves again.
TEST_F(SiteTriggersTest, ThePlayerUnloadsWhileInsideAndKeepsTheRestWhenHeLeaves) {
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kPlayerCapacity, 5); });
  StackOnPlayer(5);
  const int before = Pile(1).childCount();
  PlacePlayer(kPile);
  FixedSteps(1);
  EXPECT_TRUE(Station(1).playerInArea);
  EXPECT_EQ(Player().TriggerParent.get(), &Pile(1));
  ExpectNear(Player().TriggerPos, Pile(1).position());
  // 0.45 s falls between the tick at 0.4 s and the one due at 0.6 s, so three of the five items go
  // and two stay.
  e_.RunFor(0.45);
  PlacePlayer(kOutside);
  FixedSteps(1);
  EXPECT_FALSE(Station(1).playerInArea);
  EXPECT_FALSE(Player().IsInvoking("WoodUnloadingStart"));
  // Long enough for several 0.2 s ticks, so a timer that outlived the exit would show in the
  // counts below.
  e_.RunFor(1);
  EXPECT_EQ(Player().StackList.size(), 2u);
  EXPECT_EQ(Player().StackCount, 2);
  EXPECT_EQ(Player().UnStackCount, 3);
  ASSERT_EQ(Pile(1).childCount(), before + 3);
  // Local z is the child index plus one: on a pile that held 2 items, the new ones have indices 2,
  // 3 and 4 and lie at z 3, 4 and 5.
  for (int k = before; k < before + 3; ++k)
    ExpectNear(Pile(1).GetChild(k)->localPosition(), {0, 0, static_cast<float>(k + 1)});
}

// The helper faces (0, 0, 0) within 0.1 s; iron goes through the wood form like any item, onto
// the same pile as the player's.
TEST_F(SiteTriggersTest, AHelperIsTurnedAndUnloadsItsIronOntoThePile) {
  Load({}, true);
  Helper& helper = StandingHelper(0, kOutside + Vec3(3, 0, 0));
  // Starts well away from the expected heading, so the zero angles checked later can only come
  // from the turn.
  helper.transform().SetEulerAngles({0, 120, 0});
  StackOnHelper(helper, 2, &Helper::IronStackControl);
  const int before = Pile(1).childCount();
  helper.transform().SetPosition(kPile + Vec3(1, 0, 0));
  FixedSteps(1);
  EXPECT_TRUE(Station(1).helperInArea);
  EXPECT_TRUE(helper.GetComponent<engine::Animator>()->GetBool("Idle"));
  e_.RunFor(0.12);
  ExpectNear(helper.transform().eulerAngles(), {0, 0, 0}, 1e-2f);
  e_.RunFor(1.5);
  EXPECT_TRUE(helper.StackList.empty());
  ASSERT_EQ(Pile(1).childCount(), before + 2);
  EXPECT_EQ(Pile(1).GetChild(before)->gameObject().tag, "Iron");
}

// The flag is a single bool, not a count of helpers, whereas the unloading timer belongs to each
// helper; the second one therefore goes on unloading with the flag down.
TEST_F(SiteTriggersTest, AnyHelperLeavingClearsTheHelperFlagThoughAnotherIsStillInside) {
  Load({}, true);
  Helper& first = StandingHelper(0, kPile + Vec3(-0.8f, 0, 0));
  Helper& second = StandingHelper(1, kPile + Vec3(0.8f, 0, 1.5f));
  FixedSteps(2);
  EXPECT_TRUE(Station(1).helperInArea);
  first.transform().SetPosition(kOutside);
  FixedSteps(1);
  EXPECT_FALSE(Station(1).helperInArea);
  EXPECT_FALSE(first.IsInvoking("WoodUnloadingStart"));
  EXPECT_TRUE(second.IsInvoking("WoodUnloadingStart"));
  EXPECT_TRUE(first.GetComponent<engine::Animator>()->GetBool("Run"));
}

TEST_F(SiteTriggersTest, TheDoorIsHeldOpenWhileThePlayerStandsInTheDoorway) {
  Load();
  Doors& door = ComponentOf<Doors>("/Door");
  engine::Animator& anim = ComponentOf<engine::Animator>("/Door");
  PlacePlayer(Object("/Door").transform().position());
  FixedSteps(1);
  EXPECT_FALSE(door.inRoom);  // the first step inside is the entry, not a stay
  FixedSteps(1);
  EXPECT_TRUE(door.inRoom);
  EXPECT_TRUE(anim.GetBool("inRoom"));
  PlacePlayer(kOutside);
  FixedSteps(1);
  EXPECT_FALSE(door.inRoom);
  EXPECT_FALSE(anim.GetBool("inRoom"));
}

TEST_F(SiteTriggersTest, TheHelmetSwingsInOnEntryAndIsRaisedOneSecondAfterTheExit) {
  Load();
  engine::Transform& helmet = *ComponentOf<DangerArea>("/DangerArea").helmet;
  PlacePlayer(Object("/DangerArea").transform().position());
  e_.RunFor(1.1);
  ExpectNear(helmet.localEulerAngles(), {0, 0, 0}, 1e-2f);
  PlacePlayer(kOutside);
  e_.RunFor(1.05);
  // Compares the forward direction, since at a pitch of -90 degrees yaw and roll are not unique
  // and equal rotations can read as different Euler angles.
  ExpectNear(helmet.localRotation() * Vec3(0, 0, 1), engine::Euler({-90, 0, 0}) * Vec3(0, 0, 1),
             1e-3f);
}

TEST_F(SiteTriggersTest, OtherTagsLeaveTheSiteTriggersAlone) {
  Load();
  engine::Transform& helmet = *ComponentOf<DangerArea>("/DangerArea").helmet;
  // Taken before any contact, as the reference for the angle check at the end.
  const engine::Quat rest = helmet.localRotation();
  engine::GameObject& stranger = Stranger(kPile);
  FixedSteps(3);
  stranger.transform().SetPosition(Object("/Door").transform().position() + Vec3(0, 0.5f, 0));
  FixedSteps(3);
  stranger.transform().SetPosition(Object("/DangerArea").transform().position() + Vec3(0, 0.5f, 0));
  e_.RunFor(1.2);
  EXPECT_FALSE(Station(1).playerInArea);
  EXPECT_FALSE(Station(1).helperInArea);
  EXPECT_FALSE(ComponentOf<Doors>("/Door").inRoom);
  EXPECT_NEAR(engine::Angle(helmet.localRotation(), rest), 0, 1e-3f);
}

}  // namespace
}  // namespace game::test
