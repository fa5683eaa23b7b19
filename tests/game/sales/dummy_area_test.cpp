// Dummy and DummyArea on the sales fixture: the first dummy at creation by "Tutorial", the
// dummy's wiring and element list, and DummyCreate counting, re-pointing and sending the arms.
#include "game/sales/dummy_area.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/game/sales/sales_scene.h"

namespace game::test {
namespace {

class DummyAreaTest : public SalesScene {};

struct FirstDummyCase {
  const char* name;
  bool storeTutorial;  // false: the key is absent
  int tutorial;
  const char* holder;  // the area's child 0; null: none
  friend void PrintTo(const FirstDummyCase& c, std::ostream* os) { *os << c.name; }
};

class FirstDummyTest : public DummyAreaTest, public testing::WithParamInterface<FirstDummyCase> {};

// At creation, before any arm's first frame: the tutorial dummy on a fresh game, a normal one
// once "Tutorial" is above 0, none below 0; the three arms point at it.
TEST_P(FirstDummyTest, TheAreaPlacesTheDummyThatTutorialSelects) {
  const FirstDummyCase& c = GetParam();
  std::vector<Dummy*> seenBeforeFirstFrame;
  Load(
      [&](engine::PrefStore& p) {
        if (c.storeTutorial) keys::Set(p, keys::kTutorial, c.tutorial);
      },
      [&] {
        for (int i = 1; i <= 3; ++i) seenBeforeFirstFrame.push_back(Arm(i).dummyscript.get());
      });
  if (!c.holder) {
    EXPECT_EQ(AreaTransform().childCount(), 0);
    for (Dummy* d : seenBeforeFirstFrame) EXPECT_EQ(d, nullptr);
    e_.Step();
    EXPECT_EQ(Arm(1).dummyscript.get(), nullptr);
    return;
  }
  ASSERT_EQ(AreaTransform().childCount(), 1);
  EXPECT_EQ(AreaTransform().GetChild(0)->gameObject().name, c.holder);
  for (Dummy* d : seenBeforeFirstFrame) EXPECT_EQ(d, &AreaDummy());
  e_.Step();
  EXPECT_EQ(Arm(1).dummyscript.get(), &AreaDummy());
  EXPECT_EQ(keys::Get(Prefs(), keys::kTutorial), c.storeTutorial ? c.tutorial : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FirstDummyTest,
    testing::Values(FirstDummyCase{"FreshGame", false, 0, "TutorialDummyHolder"},
                    FirstDummyCase{"TutorialZero", true, 0, "TutorialDummyHolder"},
                    FirstDummyCase{"TutorialThree", true, 3, "DummyHolder"},
                    FirstDummyCase{"TutorialNegative", true, -1, nullptr}),
    [](const testing::TestParamInfo<FirstDummyCase>& info) {
      return std::string(info.param.name);
    });

// Before its first frame a dummy finds its templates, area, animator, walk targets (children
// 8, 9, 10 of the line root) and the area's three slots, and lists one slot per body part.
TEST_F(DummyAreaTest, ANormalDummyWiresItselfAndListsEverySlotInChildOrder) {
  LoadNormal();
  e_.Step();
  Dummy& dummy = AreaDummy();
  engine::Transform& holder = *dummy.transform().parent();
  EXPECT_EQ(dummy.money.get(), &holder.GetChild(3)->gameObject());
  EXPECT_EQ(dummy.moneytek.get(), &holder.GetChild(4)->gameObject());
  EXPECT_EQ(dummy.dummyAreaScript.get(), &Area());
  EXPECT_EQ(dummy.dummyanimator.get(), holder.gameObject().GetComponent<engine::Animator>());
  engine::Transform& line = Object("/Line").transform();
  EXPECT_EQ(dummy.dummytarget1.get(), line.GetChild(8));
  EXPECT_EQ(dummy.dummytarget2.get(), line.GetChild(9));
  EXPECT_EQ(dummy.dummytarget3.get(), line.GetChild(10));
  EXPECT_EQ(dummy.showplat1.get(), &Slot(1));
  EXPECT_EQ(dummy.showplat2.get(), &Slot(2));
  EXPECT_EQ(dummy.showplat3.get(), &Slot(3));

  ASSERT_EQ(dummy.transform().childCount(), 5);
  ASSERT_EQ(dummy.DummyElements.size(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(dummy.DummyElements[i].get(), dummy.transform().GetChild(i)->GetChild(0))
        << "body part " << i;
  EXPECT_EQ(dummy.dummyworth, 0);
  EXPECT_EQ(dummy.dummyelementworth, 0);
}

TEST_F(DummyAreaTest, TheTutorialDummyListsOnlyTheSlotOfItsFirstBodyPart) {
  Load();
  e_.Step();
  Dummy& tutorial = AreaDummy();
  ASSERT_TRUE(tutorial.IsTutorialDummy());
  ASSERT_EQ(tutorial.transform().childCount(), 5);
  ASSERT_EQ(tutorial.DummyElements.size(), 1u);
  EXPECT_EQ(tutorial.DummyElements[0].get(), tutorial.transform().GetChild(0)->GetChild(0));
}

// DummyCreate: "Tutorial" + 1, a normal holder added under the area, every arm welding onto it
// (the unbought arm 3 too); an arm with a piece in hand carries it there, the others wait.
TEST_F(DummyAreaTest, DummyCreateCountsTheDummyAndSendsEachArmByWhatItHolds) {
  Load({}, [&] { StillArms(); });
  e_.Step();
  PieceOnTop(1).SetParent(Arm(1).RigTarget.get(), true);

  Area().DummyCreate();
  EXPECT_EQ(keys::Get(Prefs(), keys::kTutorial), 1);
  ASSERT_EQ(AreaTransform().childCount(), 2);
  Dummy& next = NewestDummy();
  EXPECT_EQ(next.transform().parent()->gameObject().name, "DummyHolder");
  EXPECT_FALSE(next.IsTutorialDummy());
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Arm(i).dummyscript.get(), &next) << "arm " << i;
  EXPECT_EQ(Arm(1).armState, ArmState::MovingToConveyor);
  EXPECT_EQ(Arm(2).armState, ArmState::Wait);
  EXPECT_EQ(Arm(3).armState, ArmState::Wait);

  Area().DummyCreate();
  EXPECT_EQ(keys::Get(Prefs(), keys::kTutorial), 2);
  EXPECT_EQ(AreaTransform().childCount(), 3);
}

// Arm 2 rests exactly on its rest point: the Wait that the area gives it is Idle next frame.
// An unbought arm that the area set to Wait is Idle in the first frame after its purchase.
TEST_F(DummyAreaTest, ArmsSentToWaitAtRestAreIdleInTheirNextFrame) {
  Load({}, [&] { Panel().panelCharge = 0; });
  e_.Step();
  Area().DummyCreate();
  ASSERT_EQ(Arm(2).armState, ArmState::Wait);
  ASSERT_EQ(Arm(3).armState, ArmState::Wait);
  e_.Step();
  EXPECT_EQ(Arm(2).armState, ArmState::Idle);
  EXPECT_EQ(Arm(3).armState, ArmState::Wait);

  Object("/Line/WeldArm3").SetActive(true);
  e_.Step();
  EXPECT_EQ(Arm(3).armState, ArmState::Idle);
  EXPECT_EQ(Arm(3).dummyscript.get(), &NewestDummy());
}

// DummyCreate in the very frame in which arm 1's state machine has a step due (its Idle step has
// just locked a basket, or its reach has just ended): the arm still welds onto the new dummy,
// and no basket stays locked for longer than a reach.
TEST_F(DummyAreaTest, DummyCreateInTheFrameOfAnArmsStepKeepsThatArmWorking) {
  for (ArmState caught : {ArmState::MovingToTarget, ArmState::CollectBegin, ArmState::Drop,
                          ArmState::Cutting, ArmState::MovingToIdle}) {
    SCOPED_TRACE(testing::Message() << "caught in state " << static_cast<int>(caught));
    LoadNormal();
    ASSERT_TRUE(RunUntil([&] { return Arm(1).armState == caught; }));
    Area().DummyCreate();
    Dummy& next = NewestDummy();
    // A lock lasts from the choice to the end of the reach, 3.25 s.
    constexpr int kLongestLockFrames = 60 * 4;
    int lockedFrames[4] = {};
    const auto weldedOnNext = [&] {
      const engine::Transform* slot = Arm(1).dummytemp.get();
      return slot && slot->parent() && slot->parent()->parent() == &next.transform();
    };
    bool welded = false;
    for (int frame = 0; frame < 60 * 15; ++frame) {
      e_.Step();
      for (int b = 0; b < 4; ++b) {
        lockedFrames[b] = BasketNo(b + 1).inTheProcess ? lockedFrames[b] + 1 : 0;
        ASSERT_LT(lockedFrames[b], kLongestLockFrames) << "basket " << b + 1;
      }
      welded |= weldedOnNext();
    }
    EXPECT_TRUE(welded);
  }
}

}  // namespace
}  // namespace game::test
