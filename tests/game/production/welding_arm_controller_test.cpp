// WeldingArmController on the sales fixture: the basket choice and its lock, the reach and its
// cost, the weld's material and worth, the last slot starting the dummy's completion, the
// order of the state machine's writes, and an arm that returns with its piece still in hand.
#include "game/production/welding_arm_controller.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "engine/media/skinned_mesh_renderer.h"
#include "tests/game/sales/sales_scene.h"

namespace game::test {
namespace {

constexpr float kCharge = 1;

class WeldingArmTest : public SalesScene {
 protected:
  // Arm 1 alone (arm 2 switched off, so that no new dummy wakes it; arm 3 not bought), the
  // panel charged; `more` runs before the first frame.
  void LoadArm1Alone(bool tutorial, const std::function<void()>& more = {}) {
    const auto prepare = [&] {
      Object("/Line/WeldArm2").SetActive(false);
      Panel().panelCharge = kCharge;
      if (more) more();
    };
    if (tutorial)
      Load({}, prepare);
    else
      LoadNormal(prepare);
  }
  WeldingArmController& Arm1() { return Arm(1); }
  ArmState State() { return Arm1().armState; }
  // Runs until arm 1 is in `state` after one frame; false after `limit` seconds.
  bool RunUntilState(ArmState state, double limit = 30) {
    return RunUntil([&] { return State() == state; }, limit);
  }
};

// Arm 1's order of choice in the fixture: Basket1, Basket3, Basket4, Basket2.
constexpr std::array<int, 4> kArm1Order{1, 3, 4, 2};

enum class Content { Full, Empty, Locked };

struct ChoiceCase {
  const char* name;
  std::array<Content, 4> inOrder;  // per basket in arm 1's order
  int chosen;                      // index into the order; -1: none
  friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class BasketChoiceTest : public WeldingArmTest, public testing::WithParamInterface<ChoiceCase> {};

// One frame in Idle with charge: the first basket in order that has a piece and no lock is
// chosen and locked, and the arm moves on; with none it stays Idle and locks nothing.
TEST_P(BasketChoiceTest, TakesTheFirstBasketInOrderWithAPieceAndNoLock) {
  const ChoiceCase& c = GetParam();
  LoadArm1Alone(false, [&] {
    for (size_t i = 0; i < kArm1Order.size(); ++i) {
      if (c.inOrder[i] == Content::Empty) EmptyBasket(kArm1Order[i]);
      if (c.inOrder[i] == Content::Locked) BasketNo(kArm1Order[i]).inTheProcess = true;
    }
  });
  e_.Step();
  EXPECT_EQ(State(), c.chosen >= 0 ? ArmState::MovingToTarget : ArmState::Idle);
  for (size_t i = 0; i < kArm1Order.size(); ++i) {
    const bool locked = c.inOrder[i] == Content::Locked || static_cast<int>(i) == c.chosen;
    EXPECT_EQ(BasketNo(kArm1Order[i]).inTheProcess, locked) << "Basket" << kArm1Order[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, BasketChoiceTest,
    testing::Values(
        ChoiceCase{"AllFull", {Content::Full, Content::Full, Content::Full, Content::Full}, 0},
        ChoiceCase{"FirstEmptySecondLocked",
                   {Content::Empty, Content::Locked, Content::Full, Content::Full},
                   2},
        ChoiceCase{
            "OnlyTheLast", {Content::Empty, Content::Empty, Content::Empty, Content::Full}, 3},
        ChoiceCase{
            "AllEmpty", {Content::Empty, Content::Empty, Content::Empty, Content::Empty}, -1},
        ChoiceCase{
            "AllLocked", {Content::Locked, Content::Locked, Content::Locked, Content::Locked}, -1}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(WeldingArmTest, WithAnEmptyPanelTheArmStaysIdleAndLocksNothing) {
  LoadArm1Alone(false, [&] { Panel().panelCharge = 0; });
  Frames(30);
  EXPECT_EQ(State(), ArmState::Idle);
  for (int b = 1; b <= 4; ++b) EXPECT_FALSE(BasketNo(b).inTheProcess) << "Basket" << b;
}

// Basket4 is the only one with pieces and both arms are Idle in the same frame: arm 1 runs
// first and locks it; arm 2 finds nothing else and stays Idle.
TEST_F(WeldingArmTest, OfTwoArmsInOneFrameTheFirstLocksTheOnlyBasket) {
  LoadNormal([&] {
    Panel().panelCharge = kCharge;
    for (int b : {1, 2, 3}) EmptyBasket(b);
  });
  e_.Step();
  EXPECT_EQ(Arm(1).armState, ArmState::MovingToTarget);
  EXPECT_EQ(Arm(2).armState, ArmState::Idle);
  EXPECT_TRUE(BasketNo(4).inTheProcess);
}

// The reach pays 0.2 when it starts, keeps the lock until the hand is at the top piece after
// 3.25 s, and the next frame takes the piece in hand.
TEST_F(WeldingArmTest, TheReachPaysOnceAndHoldsTheLockUntilTheHandIsAtThePiece) {
  LoadArm1Alone(false);
  engine::Transform& top = PieceOnTop(1);
  e_.Step();
  ASSERT_EQ(State(), ArmState::MovingToTarget);
  e_.Step();
  EXPECT_EQ(State(), ArmState::Wait);
  EXPECT_FLOAT_EQ(Panel().panelCharge, kCharge - 0.2f);
  const double reachStart = Now();
  ASSERT_TRUE(RunUntilState(ArmState::CollectBegin, 5));
  EXPECT_NEAR(Now() - reachStart, 3.25, 2 * kFrame);
  EXPECT_FALSE(BasketNo(1).inTheProcess);
  EXPECT_EQ(top.parent(), &BasketNo(1).transform());
  ExpectNear(Arm1().RigTarget->position(), top.position(), 1e-3f);
  e_.Step();
  EXPECT_EQ(top.parent(), Arm1().RigTarget.get());
  EXPECT_EQ(State(), ArmState::MovingToConveyor);
  EXPECT_FLOAT_EQ(Panel().panelCharge, kCharge - 0.2f);
}

// The reach's first step sets Wait and then, finding the basket emptied meanwhile, Idle: that
// later write wins. The lock is cleared and the cycle's 0.2 is paid all the same.
TEST_F(WeldingArmTest, AReachThatFindsTheBasketEmptyLeavesTheArmIdleAndUnlocked) {
  LoadArm1Alone(false);
  e_.Step();
  ASSERT_EQ(State(), ArmState::MovingToTarget);
  ASSERT_TRUE(BasketNo(1).inTheProcess);
  EmptyBasket(1);
  e_.Step();
  EXPECT_EQ(State(), ArmState::Idle);
  EXPECT_FALSE(BasketNo(1).inTheProcess);
  EXPECT_FLOAT_EQ(Panel().panelCharge, kCharge - 0.2f);
}

// A diamond piece onto a dummy worth 40 and 2: 140 and 5, and the body part of the slot shows
// the diamond material on every entry of its list (three here).
TEST_F(WeldingArmTest, ADiamondPieceRecoloursTheBodyPartAndAddsItsWorth) {
  LoadArm1Alone(false, [&] { EmptyBasket(1); });  // arm 1 then takes Basket3: the diamond
  e_.Step();
  Dummy& dummy = AreaDummy();
  dummy.dummyworth = 40;
  dummy.dummyelementworth = 2;
  engine::Transform& bodyPart = *dummy.DummyElements.front()->parent();
  auto& renderer = *bodyPart.gameObject().GetComponent<engine::SkinnedMeshRenderer>();
  renderer.materials.resize(3);
  engine::Transform& piece = PieceOnTop(3);
  ASSERT_EQ(piece.gameObject().tag, "Diamond");

  ASSERT_TRUE(RunUntilState(ArmState::Drop));
  EXPECT_EQ(dummy.dummyworth, 140);
  EXPECT_EQ(dummy.dummyelementworth, 5);
  ASSERT_EQ(renderer.materials.size(), 3u);
  for (const auto& m : renderer.materials) EXPECT_EQ(m, Arm1().diamond);
  EXPECT_FALSE(piece.gameObject().activeSelf());
  EXPECT_EQ(piece.parent(), nullptr);
  EXPECT_EQ(dummy.DummyElements.size(), 4u);
}

// Two wood and one diamond piece, welded one after another onto a normal dummy: 140 and 5.
TEST_F(WeldingArmTest, TwoWoodAndOneDiamondMakeWorth140And5) {
  LoadArm1Alone(false, [&] {
    PieceOnTop(1).SetParent(nullptr, true);  // Basket1 keeps two wood pieces
    EmptyBasket(4);
    EmptyBasket(2);
  });
  e_.Step();
  Dummy& dummy = AreaDummy();
  ASSERT_TRUE(
      RunUntil([&] { return dummy.DummyElements.size() == 2 && State() == ArmState::Idle; }, 60));
  EXPECT_EQ(dummy.dummyworth, 140);
  EXPECT_EQ(dummy.dummyelementworth, 5);
}

// The weld that takes the tutorial dummy's only slot starts its completion at once, before the
// arm has moved: the next dummy comes 15 s after that frame, not after the arrival 3 s later.
// The piece's worth still goes to the completing dummy, and the return takes 10 s.
TEST_F(WeldingArmTest, TheLastSlotStartsTheCompletionAtOnceAndTheReturnTakesTenSeconds) {
  LoadArm1Alone(true);
  e_.Step();
  Dummy& tutorial = AreaDummy();
  ASSERT_EQ(tutorial.DummyElements.size(), 1u);
  ASSERT_TRUE(RunUntilState(ArmState::MovingToConveyor));
  e_.Step();  // the weld sequence starts and takes the slot
  const double weldStart = Now();
  EXPECT_TRUE(tutorial.DummyElements.empty());
  EXPECT_GT(glm::length(Arm1().RigTarget->position() - Arm1().dummytemp->position()), 0.5f);

  double returnStart = -1, idleAt = -1, createdAt = -1;
  while ((idleAt < 0 || createdAt < 0) && Now() < weldStart + 30) {
    e_.Step();
    if (returnStart < 0 && State() == ArmState::MovingToIdle) returnStart = Now();
    if (returnStart >= 0 && idleAt < 0 && State() == ArmState::Idle) idleAt = Now();
    if (createdAt < 0 && keys::Get(Prefs(), keys::kTutorial) == 1) createdAt = Now();
  }
  EXPECT_NEAR(idleAt - returnStart, 10, 2 * kFrame);
  EXPECT_NEAR(createdAt - weldStart, 15, 1e-6);
  EXPECT_EQ(tutorial.dummyworth, 20);
  EXPECT_EQ(tutorial.dummyelementworth, 1);
  EXPECT_EQ(AreaTransform().childCount(), 2);
  EXPECT_EQ(Arm1().dummyscript.get(), &NewestDummy());
}

// The weld sequence's first step finds no slot and sets MovingToIdle after the state machine
// wrote Wait: the arm heads back (10 s, the dummy being complete) with the piece in hand, and
// does not take another piece while holding it. The next dummy sends it there with the piece.
TEST_F(WeldingArmTest, AWeldWithNoSlotLeftReturnsWithThePieceUntilTheNextDummy) {
  LoadArm1Alone(false);
  e_.Step();
  AreaDummy().DummyElements.clear();
  ASSERT_TRUE(RunUntilState(ArmState::MovingToConveyor));
  engine::Transform* piece = Arm1().currentObj.get();
  ASSERT_NE(piece, nullptr);
  e_.Step();
  EXPECT_EQ(State(), ArmState::MovingToIdle);
  e_.Step();
  EXPECT_EQ(State(), ArmState::Wait);
  const double returnStart = Now();
  ASSERT_TRUE(RunUntilState(ArmState::Idle));
  EXPECT_NEAR(Now() - returnStart, 10, 2 * kFrame);
  EXPECT_EQ(piece->parent(), Arm1().RigTarget.get());

  Frames(120);
  EXPECT_EQ(State(), ArmState::Idle);
  EXPECT_FALSE(BasketNo(1).inTheProcess);
  EXPECT_EQ(BasketNo(1).transform().childCount(), 2);

  Area().DummyCreate();
  EXPECT_EQ(State(), ArmState::MovingToConveyor);
  Dummy& next = NewestDummy();
  ASSERT_TRUE(RunUntilState(ArmState::Drop));
  EXPECT_EQ(next.dummyworth, 20);
  EXPECT_EQ(next.DummyElements.size(), 4u);
  EXPECT_FALSE(piece->gameObject().activeSelf());
}

// A new dummy can send an arm that is still on its way back with a piece: that return is
// dropped, so it cannot end later and make the arm Idle in the middle of its next cycle. Every
// Idle after the new dummy finds the hand on its rest point.
TEST_F(WeldingArmTest, ANewDummyTakesOverAReturnUnderWay) {
  LoadArm1Alone(false);
  e_.Step();
  AreaDummy().DummyElements.clear();
  ASSERT_TRUE(RunUntilState(ArmState::MovingToIdle));
  Frames(60);  // one second into the 10 s return
  Area().DummyCreate();
  std::vector<ArmState> states{State()};
  int idleAway = 0;
  const double end = Now() + 15;
  while (Now() < end) {
    e_.Step();
    if (State() == states.back()) continue;
    states.push_back(State());
    const engine::Vec3 d = Arm1().RigTarget->position() - Arm1().idlePoint->position();
    if (State() == ArmState::Idle && glm::length(d) > 1e-3f) ++idleAway;
  }
  EXPECT_EQ(idleAway, 0);
  const std::vector<ArmState> cycle{
      ArmState::MovingToConveyor, ArmState::Wait, ArmState::Drop, ArmState::Cutting, ArmState::Wait,
      ArmState::MovingToIdle,     ArmState::Wait, ArmState::Idle};
  ASSERT_GE(states.size(), cycle.size());
  EXPECT_EQ(std::vector<ArmState>(states.begin(), states.begin() + cycle.size()), cycle);
  EXPECT_GE(NewestDummy().dummyworth, 20);  // the piece that was in hand
}

// In Wait the arm is Idle again in its next frame once its hand target is on its rest point.
TEST_F(WeldingArmTest, WaitOnTheRestPointBecomesIdleInTheNextFrame) {
  LoadArm1Alone(false, [&] { Panel().panelCharge = 0; });
  e_.Step();
  Arm1().armState = ArmState::Wait;
  e_.Step();
  EXPECT_EQ(State(), ArmState::Idle);

  Arm1().armState = ArmState::Wait;
  Arm1().RigTarget->SetPosition(Arm1().idlePoint->position() + engine::Vec3(0, 0.01f, 0));
  Frames(5);
  EXPECT_EQ(State(), ArmState::Wait);
}

}  // namespace
}  // namespace game::test
