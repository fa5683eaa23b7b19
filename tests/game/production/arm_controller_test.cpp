// ArmController on the production fixture: one full cutting cycle (timing, cost, the two
// pieces in the basket), the Idle conditions, waiting for charge, an item still landing on the
// pile, the kinds of item, a full basket, a reused piece and a pile emptied meanwhile.
#include "game/production/arm_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/transform_tweens.h"
#include "game/foundation/object_pooler.h"
#include "game/production/basket.h"
#include "tests/game/production/production_scene.h"

namespace game::test {
namespace {

constexpr float kCycleSeconds = 21;

class ArmControllerTest : public ProductionScene {
 protected:
  engine::Transform& Item(int i) {
    return Object("/Station1/PileRoot/Pile/Wood" + std::to_string(i)).transform();
  }
  ObjectPooler& SlicedPool() { return *Arm().SlicedObjPool; }
  engine::Animator& Conveyor() { return *Arm().conveyorbant; }
  ArmState State() { return Arm().armState; }
  // The items leave the pile (the untagged stock point stays).
  void EmptyPile() {
    for (int i = 0; i < 2; ++i) Item(i).SetParent(nullptr, true);
  }
  // Frames until the arm is back in Idle after having left it; the cycle's length in seconds.
  double RunOneCycle() {
    EXPECT_TRUE(RunUntil([&] { return State() != ArmState::Idle; }, 2));
    const double start = Now();
    EXPECT_TRUE(RunUntil([&] { return State() == ArmState::Idle; }, 30));
    return Now() - start;
  }
};

// One cycle: about 21 s from leaving Idle to being back, 0.2 charge, the top item used up, two
// sliced wood pieces in the basket at heights 0.1 and 0.2 (the second piece arrives first).
TEST_F(ArmControllerTest, OneCycleTakesAboutTwentyOneSecondsAndYieldsTwoPieces) {
  Load();
  Battery().bateryCharge = 1;
  engine::Transform& top = Item(1);
  const double seconds = RunOneCycle();
  EXPECT_NEAR(seconds, kCycleSeconds, 0.3);
  EXPECT_FLOAT_EQ(Battery().bateryCharge, 1.0f - 0.2f);
  EXPECT_FALSE(top.gameObject().activeSelf());
  EXPECT_EQ(top.parent(), nullptr);
  ExpectNear(Arm().RigTarget->position(), Arm().idlePoint->position(), 1e-3f);
  e_.Step();  // the head's animator takes "Idle" in its next advance
  EXPECT_EQ(Arm().armHeadAnimator->GetCurrentStateName(), "Rest");

  Frames(60);  // the first piece is still jumping when the arm is back
  ASSERT_EQ(Basket().childCount(), 2);
  for (int i = 0; i < 2; ++i) {
    engine::Transform& piece = *Basket().GetChild(i);
    EXPECT_EQ(piece.gameObject().tag, "Wood");
    EXPECT_TRUE(piece.gameObject().activeInHierarchy());
    ExpectNear(piece.localPosition(), {0, 0.1f * static_cast<float>(i + 1), 0}, 1e-4f);
  }
  // The second piece started 0.4 behind the first and slid 2 s instead of 3, so it came first.
  const std::vector<engine::Ref<engine::GameObject>>& row = *SlicedPool().GetAllPooledObjects(0);
  EXPECT_EQ(&Basket().GetChild(0)->gameObject(), row[2].get());
  EXPECT_EQ(&Basket().GetChild(1)->gameObject(), row[1].get());
}

// The states of one cycle in order, each reached by the state machine or by its sequence. The
// first frame has already taken the arm from Idle to MovingToTarget, where it waits for charge.
TEST_F(ArmControllerTest, ACycleRunsThroughItsStatesInOrder) {
  Load();
  Battery().bateryCharge = 1;
  const std::vector<ArmState> expected{
      ArmState::MovingToTarget,
      ArmState::Wait,  // reach
      ArmState::CollectBegin,   ArmState::MovingToConveyor,
      ArmState::Wait,  // carry
      ArmState::Drop,           ArmState::Cutting,
      ArmState::Wait,  // cut
      ArmState::MovingToIdle,
      ArmState::Wait,                                                         // return
      ArmState::Idle,           ArmState::MovingToTarget,   ArmState::Wait};  // the next item
  std::vector<ArmState> seen{State()};
  while (seen.size() < expected.size() && Now() < 30) {
    e_.Step();
    if (State() != seen.back()) seen.push_back(State());
  }
  EXPECT_EQ(seen, expected);
}

struct IdleCase {
  const char* name;
  bool emptyPile;
  engine::Vec3 player;
  engine::Vec3 visitor;
};

class ArmIdleTest : public ArmControllerTest, public testing::WithParamInterface<IdleCase> {};

// An empty pile (only the helpers' stock point left), or the player or a helper unloading
// there: the arm stays Idle however much charge there is.
TEST_P(ArmIdleTest, StaysIdle) {
  const IdleCase c = GetParam();
  Load({}, [&] {
    if (c.emptyPile) EmptyPile();
    PlacePlayer(c.player);
    Place("/Visitor", c.visitor);
    Arm().armState = ArmState::None;  // the first frame runs before the first physics step
  });
  Frames(5);  // the visitors' entries have registered
  Arm().armState = ArmState::Idle;
  Battery().bateryCharge = 1;
  Frames(120);
  EXPECT_EQ(State(), ArmState::Idle);
  EXPECT_EQ(Battery().bateryCharge, 1);
  ExpectNear(Arm().RigTarget->position(), Arm().idlePoint->position());
}

INSTANTIATE_TEST_SUITE_P(Cases, ArmIdleTest,
                         testing::Values(IdleCase{"EmptyPile", true, {0, 0, -6}, {12, 0, -8}},
                                         IdleCase{"PlayerUnloading", false, {0, 0, 9}, {12, 0, -8}},
                                         IdleCase{"HelperUnloading", false, {0, 0, -6}, {0, 0, 9}}),
                         [](const testing::TestParamInfo<IdleCase>& info) {
                           return std::string(info.param.name);
                         });

// At charge 0 the arm waits in MovingToTarget; the moment charge appears it starts, even with
// the player in the area meanwhile. Starting at 0.1 leaves -0.1, which the battery clamps to 0
// in the same frame (the arm updates before the battery in the fixture).
TEST_F(ArmControllerTest, WaitsForChargeThenStartsWithoutTestingThePileAgain) {
  Load();
  Frames(90);
  EXPECT_EQ(State(), ArmState::MovingToTarget);
  ExpectNear(Arm().RigTarget->position(), Arm().idlePoint->position());

  PlacePlayer(kPile);
  Frames(10);
  ASSERT_TRUE(ComponentOf<Unloading>("/Station1/PileRoot/Pile").playerInArea);
  EXPECT_EQ(State(), ArmState::MovingToTarget);
  Battery().bateryCharge = 0.1f;
  e_.Step();
  EXPECT_EQ(State(), ArmState::Wait);
  EXPECT_EQ(Battery().bateryCharge, 0);
  EXPECT_EQ(Arm().currentObj.get(), &Item(1));
}

// A pile emptied while the arm waited for charge (another arm took the items) ends the cycle:
// back to Idle at rest, nothing paid, nothing carried.
TEST_F(ArmControllerTest, APileEmptiedWhileWaitingForChargeEndsTheCycleWithNothingPaid) {
  Load();
  Frames(10);
  ASSERT_EQ(State(), ArmState::MovingToTarget);
  EmptyPile();
  Battery().bateryCharge = 0.5f;
  Frames(5);
  EXPECT_EQ(State(), ArmState::Idle);
  EXPECT_EQ(Battery().bateryCharge, 0.5f);
  EXPECT_EQ(Object("/Station1/PileRoot/Pile/Point").transform().parent(), &Pile());
  ExpectNear(Arm().RigTarget->position(), Arm().idlePoint->position());
}

// An item still jumping onto the pile lands at once when the reach starts; the reach ends on
// that landing point.
TEST_F(ArmControllerTest, AnItemStillLandingIsSettledAndTheReachAimsAtItsLandingPoint) {
  Load();
  Frames(5);
  ASSERT_EQ(State(), ArmState::MovingToTarget);
  engine::Transform& top = Item(1);
  engine::tween::JumpLocal(top, {0, 0, 4}, 2, 1, 1);
  Frames(10);
  Battery().bateryCharge = 1;
  e_.Step();
  ExpectNear(top.localPosition(), {0, 0, 4});
  ASSERT_TRUE(RunUntil([&] { return State() == ArmState::CollectBegin; }, 5));
  ExpectNear(Arm().RigTarget->position(), top.position(), 1e-3f);
}

struct KindCase {
  const char* tag;
  int row;  // -1: no pieces
};

class ArmKindTest : public ArmControllerTest, public testing::WithParamInterface<KindCase> {};

// Each kind yields two pieces of its own row and one conveyor run; any other tag yields
// nothing, no conveyor run, and the item stays active at the scene root where it was dropped.
TEST_P(ArmKindTest, TheItemsTagPicksThePiecesRow) {
  const KindCase c = GetParam();
  engine::Transform* item = nullptr;
  Load({}, [&] {
    item = &Item(1);
    item->gameObject().tag = c.tag;
  });
  Battery().bateryCharge = 1;
  ASSERT_TRUE(RunUntil([&] { return State() != ArmState::Idle; }, 2));
  int conveyorRuns = 0;
  std::string lastConveyor = Conveyor().GetCurrentStateName();
  engine::Vec3 droppedAt{0, 0, 0};
  while (State() != ArmState::Idle && Now() < 30) {
    e_.Step();
    if (State() == ArmState::Cutting) droppedAt = item->position();
    const std::string now = Conveyor().GetCurrentStateName();
    if (now == "Run" && lastConveyor != "Run") ++conveyorRuns;
    lastConveyor = now;
  }
  Frames(90);  // the pieces finish their slides and jumps

  if (c.row < 0) {
    EXPECT_EQ(Basket().childCount(), 0);
    EXPECT_EQ(conveyorRuns, 0);
    EXPECT_TRUE(item->gameObject().activeSelf());
    EXPECT_EQ(item->parent(), nullptr);
    ExpectNear(item->position(), droppedAt);
  } else {
    ASSERT_EQ(Basket().childCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Basket().GetChild(i)->gameObject().tag, c.tag);
    EXPECT_EQ(conveyorRuns, 1);
    EXPECT_FALSE(item->gameObject().activeSelf());
    const auto& row = *SlicedPool().GetAllPooledObjects(c.row);
    EXPECT_TRUE(row[1]->activeSelf() && row[2]->activeSelf());
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ArmKindTest,
                         testing::Values(KindCase{"Wood", 0}, KindCase{"Iron", 1},
                                         KindCase{"Diamond", 2}, KindCase{"Stone", -1}),
                         [](const testing::TestParamInfo<KindCase>& info) {
                           return std::string(info.param.tag);
                         });

// A basket that holds 3 pieces: the next arrivals jump to 0.4 and 0.5.
TEST_F(ArmControllerTest, PiecesStackOnWhatTheBasketAlreadyHolds) {
  Load({}, [&] {
    for (int i = 0; i < 3; ++i) {
      engine::GameObject& held = e_.CreateObject("Held" + std::to_string(i), &Basket());
      held.transform().SetLocalPosition({0, 0.1f * static_cast<float>(i + 1), 0});
    }
  });
  Battery().bateryCharge = 1;
  RunOneCycle();
  Frames(90);
  ASSERT_EQ(Basket().childCount(), 5);
  ExpectNear(Basket().GetChild(3)->localPosition(), {0, 0.4f, 0});
  ExpectNear(Basket().GetChild(4)->localPosition(), {0, 0.5f, 0});
}

// A piece that a welding arm gave back hangs at the scene root; taken again, it starts at the
// conveyor's outlet (under the pool's object) like a fresh one, and lands in the basket.
TEST_F(ArmControllerTest, AReusedPieceStartsAtTheConveyorOutlet) {
  Load();
  auto& row = *SlicedPool().GetAllPooledObjects(0);
  engine::GameObject& reused = *row[1];
  reused.transform().SetParent(nullptr, true);
  reused.transform().SetPosition({-20, 3, 30});
  for (const auto& copy : row)
    if (copy.get() != &reused) copy->SetActive(true);  // only the given-back copy is free

  Battery().bateryCharge = 1;
  ASSERT_TRUE(RunUntil([&] { return reused.activeSelf(); }, 25));
  EXPECT_EQ(reused.transform().parent(), &SlicedPool().transform());
  EXPECT_NEAR(reused.transform().localPosition().x, 0, 1e-5);
  EXPECT_NEAR(reused.transform().localPosition().y, 0, 1e-5);
  EXPECT_LE(reused.transform().localPosition().z, 0);
  EXPECT_GT(reused.transform().localPosition().z, -0.05f);

  Frames(240);
  EXPECT_EQ(reused.transform().parent(), &Basket());
}

// ChangeState invokes StateChangeEvent only on a change; getTarget is Stock's last child.
TEST_F(ArmControllerTest, ChangeStateNotifiesOnlyOnAChange) {
  Load();
  int calls = 0;
  Arm().StateChangeEvent.push_back([&] { ++calls; });
  const ArmState now = State();
  Arm().ChangeState(now);
  EXPECT_EQ(calls, 0);
  Arm().ChangeState(ArmState::None);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(State(), ArmState::None);
  Frames(30);
  EXPECT_EQ(State(), ArmState::None) << "None has no behaviour";

  EXPECT_EQ(Arm().getTarget(), nullptr);
  Arm().Stock = &Pile();
  EXPECT_EQ(Arm().getTarget(), &Item(1));
}

}  // namespace
}  // namespace game::test
