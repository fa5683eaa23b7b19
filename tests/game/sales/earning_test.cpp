// Earning on the sales fixture: a displayed dummy's pulses every 10 s (pickup, pile height,
// scale pulse, floating text), the default dummy's fixed 16, a dummy replaced just after a
// pulse, and the `finish` flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/sales/sales_scene.h"

namespace game::test {
namespace {

constexpr double kArriveAt = 26;  // from the start of the completion sequence
constexpr float kLabelY = 1.418f;

class EarningTest : public SalesScene {
 protected:
  // The area's normal dummy, wired, with the arms out of the way.
  Dummy& LoadDummy(bool tutorial = false) {
    const auto prepare = [&] {
      StillArms();
      Panel().panelCharge = 0;
    };
    if (tutorial)
      Load({}, prepare);
    else
      LoadNormal(prepare);
    e_.Step();
    return AreaDummy();
  }
  // Runs `dummy`'s completion until it stands on platform 1, then clears the pile that the
  // default dummy left there. Returns the arrival time.
  double Display(Dummy& dummy) {
    dummy.StartSequence(dummy.DummyComplete());
    EXPECT_TRUE(RunUntil(
        [&] { return dummy.targetShowPlat() && dummy.transform().parent()->parent() == &Slot(1); },
        30));
    ClearPile();
    return Now();
  }
  void ClearPile() {
    engine::Transform& pile = SingleMoneyArea(1);
    while (pile.childCount() > 0) e_.DestroyImmediate(pile.GetChild(0)->gameObject());
  }
  std::vector<int> PileValues() {
    std::vector<int> v;
    for (engine::Transform* t : SingleMoneyArea(1).children())
      v.push_back(t->gameObject().GetComponent<Money>()->money);
    return v;
  }
  engine::Transform& Label() { return WorthText(1).transform(); }
};

// Worth 7 per element: a pickup of 7 at 10, 20 and 30 s after the arrival, piled 0.05 apart
// (the third at 0.15), each pulsing to its scale plus (0.1, 1, 0.1); the label reads 7$, rises
// from 1.418 by 0.5 over 1 s, then hides and drops back.
TEST_F(EarningTest, ADisplayedDummyPaysItsElementWorthEveryTenSeconds) {
  Dummy& dummy = LoadDummy();
  dummy.dummyelementworth = 7;
  const double arrived = Display(dummy);
  ASSERT_TRUE(RunUntil([&] { return SingleMoneyArea(1).childCount() == 1; }, 11));
  EXPECT_NEAR(Now() - arrived, 10, 1e-6);
  EXPECT_EQ(dummy.singlemoneyarea.get(), &SingleMoneyArea(1));
  EXPECT_EQ(WorthText(1).text, "7$");
  EXPECT_TRUE(Label().gameObject().activeSelf());
  engine::Transform& first = *SingleMoneyArea(1).GetChild(0);
  ExpectNear(first.localPosition(), {0, 0.05f, 0});
  float peak = 0;
  for (int i = 0; i < 30; ++i) {
    peak = std::max(peak, first.localScale().y);
    e_.Step();
  }
  EXPECT_NEAR(peak, 1.3f, 0.05f);
  ExpectNear(first.localScale(), {0.3f, 0.3f, 0.3f});
  Frames(32);  // past the label's 1 s rise
  EXPECT_FALSE(Label().gameObject().activeSelf());
  EXPECT_NEAR(Label().localPosition().y, kLabelY, 1e-4f);

  ASSERT_TRUE(RunUntil([&] { return SingleMoneyArea(1).childCount() == 3; }, 21));
  EXPECT_NEAR(Now() - arrived, 30, 1e-6);
  EXPECT_EQ(PileValues(), (std::vector<int>{7, 7, 7}));
  EXPECT_NEAR(SingleMoneyArea(1).GetChild(2)->localPosition().y, 0.15f, 1e-5f);
}

// The tutorial dummy pays a fixed 16 whatever its element worth, and shows 16$.
TEST_F(EarningTest, TheTutorialDummyPaysSixteen) {
  Dummy& tutorial = LoadDummy(true);
  tutorial.dummyelementworth = 1;
  Display(tutorial);
  StandIn(1).EarnMoneyStop();  // the default dummy keeps earning beside a tutorial dummy
  ClearPile();
  ASSERT_TRUE(RunUntil([&] { return SingleMoneyArea(1).childCount() == 1; }, 11));
  EXPECT_EQ(PileValues(), (std::vector<int>{16}));
  EXPECT_EQ(WorthText(1).text, "16$");
}

// From its first frame the default dummy pays 16 every 10 s and shows 16$; its label rises by
// 0.5 from wherever it stands and drops back when the rise ends.
TEST_F(EarningTest, TheDefaultDummyPaysSixteenEveryTenSecondsFromItsFirstFrame) {
  LoadDummy();
  const double start = Now();  // its first frame
  ASSERT_EQ(StandIn(1).moneyarea.get(), &SingleMoneyArea(1));
  ASSERT_EQ(StandIn(1).dummyworthtext.get(), &WorthText(1));
  const float y0 = Label().localPosition().y;
  ASSERT_TRUE(RunUntil([&] { return SingleMoneyArea(1).childCount() == 1; }, 11));
  EXPECT_NEAR(Now() - start, 10, 1e-6);
  EXPECT_EQ(WorthText(1).text, "16$");
  EXPECT_TRUE(Label().gameObject().activeSelf());
  Frames(30);
  EXPECT_GT(Label().localPosition().y, y0 + 0.1f);
  EXPECT_LT(Label().localPosition().y, y0 + 0.5f);
  Frames(32);
  EXPECT_FALSE(Label().gameObject().activeSelf());
  EXPECT_NEAR(Label().localPosition().y, y0, 1e-4f);
  ASSERT_TRUE(RunUntil([&] { return SingleMoneyArea(1).childCount() == 2; }, 11));
  EXPECT_EQ(PileValues(), (std::vector<int>{16, 16}));
}

// A dummy replaced 0.5 s after its pulse stops earning and unbinds the label at once; the end
// of that pulse's rise then leaves the label alone (shown, still raised), and the newcomer's
// pickups are the only ones from then on.
TEST_F(EarningTest, ADummyReplacedJustAfterAPulseStopsAndItsPendingRiseDoesNothing) {
  Dummy& earlier = LoadDummy();
  earlier.dummyelementworth = 7;
  const double arrived = Display(earlier);
  const engine::Ref<Dummy> retired(&earlier);
  Dummy& next = NewestDummy();
  next.dummyelementworth = 9;
  // Its arrival, 26 s after its start, falls 0.5 s after the earlier dummy's third pulse.
  while (Now() < arrived + 30 + 0.5 - kArriveAt - 1e-9) e_.Step();
  next.StartSequence(next.DummyComplete());
  ASSERT_TRUE(RunUntil([&] { return SingleMoneyArea(1).childCount() == 3; }, 30));
  const double pulse = Now();
  ASSERT_TRUE(RunUntil([&] { return next.transform().parent()->parent() == &Slot(1); }, 2));
  EXPECT_NEAR(Now() - pulse, 0.5, 1e-6);
  EXPECT_EQ(retired.get(), nullptr);  // destroyed with its holder at the end of that frame
  EXPECT_EQ(next.dummyworthtext.get(), &WorthText(1));

  Frames(40);  // past the end of the earlier dummy's rise
  EXPECT_TRUE(Label().gameObject().activeSelf());
  EXPECT_NEAR(Label().localPosition().y, kLabelY + 0.5f, 1e-4f);

  ClearPile();
  ASSERT_TRUE(RunUntil([&] { return SingleMoneyArea(1).childCount() == 1; }, 11));
  EXPECT_EQ(PileValues(), (std::vector<int>{9}));
  Seconds(20);
  for (int v : PileValues()) EXPECT_EQ(v, 9);
}

// While `finish` is set every frame stops the earning.
TEST_F(EarningTest, FinishStopsTheEarning) {
  Dummy& dummy = LoadDummy();
  Display(dummy);
  ASSERT_TRUE(dummy.IsInvoking("EarnMoneyStart"));
  dummy.finish = true;
  e_.Step();
  EXPECT_FALSE(dummy.IsInvoking("EarnMoneyStart"));
  EXPECT_EQ(dummy.dummyworthtext.get(), nullptr);
  Seconds(11);
  EXPECT_EQ(SingleMoneyArea(1).childCount(), 0);
}

// A platform left alone for 25 minutes: 150 pickups piled up to 7.5 m, far above the worker's
// head. One walk onto the pile collects every one of them.
TEST_F(EarningTest, OneWalkOverAHighPileCollectsEveryPickup) {
  LoadDummy();
  constexpr int kPulses = 150;
  for (int i = 0; i < kPulses; ++i) StandIn(1).EarnMoneyStart();
  engine::Transform& pile = SingleMoneyArea(1);
  ASSERT_EQ(pile.childCount(), kPulses);
  EXPECT_NEAR(pile.GetChild(kPulses - 1)->localPosition().y, kPulses * 0.05f, 1e-4f);
  Frames(30);  // the scale pulses end
  const float before = keys::Get(Prefs(), keys::kTotalMoney);
  engine::Transform& player = Object("/Player").transform();
  player.SetPosition(pile.position() + engine::Vec3(0, 0, -3));
  Frames(2);
  player.SetPosition(pile.position());
  Frames(30);
  player.SetPosition(kAway);
  Frames(30);
  EXPECT_FLOAT_EQ(keys::Get(Prefs(), keys::kTotalMoney) - before, kPulses * 16.0f);
  EXPECT_EQ(pile.childCount(), 0);
}

}  // namespace
}  // namespace game::test
