// Dummy::DummyComplete on the sales fixture: the steps and their times, the choice of a show
// platform, the walk table, the big money in both layouts and for the tutorial dummy, the
// replacement of an earlier dummy, and a line with no active platform.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>

#include "engine/core/log.h"
#include "tests/game/sales/sales_scene.h"

namespace game::test {
namespace {

// From the start of the sequence: the next dummy, the walk, the step onto the platform, arrival.
constexpr double kCreateAt = 15;
constexpr double kWalkAt = 19;
constexpr double kStepUpAt = 23;
constexpr double kArriveAt = 26;

class DummyCompleteTest : public SalesScene {
 protected:
  // The area's dummy, wired, with the arms and the panel out of the way.
  Dummy& LoadDummy(bool tutorial = false, const std::function<void()>& more = {}) {
    const auto prepare = [&] {
      StillArms();
      Panel().panelCharge = 0;
      if (more) more();
    };
    if (tutorial)
      Load({}, prepare);
    else
      LoadNormal(prepare);
    e_.Step();
    return AreaDummy();
  }
  void Complete(Dummy& dummy) {
    start_ = Now();
    dummy.StartSequence(dummy.DummyComplete());
  }
  // Runs until `seconds` after the sequence started.
  void RunTo(double seconds) {
    while (Now() < start_ + seconds - 1e-9) e_.Step();
  }
  engine::Transform& HolderOf(Dummy& d) { return *d.transform().parent(); }
  const std::string& MotionOf(Dummy& d) { return d.dummyanimator->GetCurrentStateName(); }

  // An earlier dummy shown on platform `i`'s slot, worth `worth`, earning.
  Dummy& ShowEarlier(int i, int worth) {
    engine::GameObject& holder = e_.Instantiate(*Area().Dummy, &Slot(i));
    Dummy& earlier = *holder.transform().GetChild(0)->gameObject().GetComponent<Dummy>();
    earlier.dummyworth = worth;
    earlier.EarnMoneyControl();
    return earlier;
  }
  Money* BigMoneyOn(int platform) {
    engine::Transform& area = BigMoneyArea(platform);
    return area.childCount()
               ? area.GetChild(area.childCount() - 1)->gameObject().GetComponent<Money>()
               : nullptr;
  }
  int ShowPlat(int i) { return keys::Get(Prefs(), keys::kShowPlats[i - 1]); }

  double start_ = 0;
};

// The steps at their times: the next dummy and the get-up effect at 15 s, "Ayak" at 17 s, the
// walk to platform 1's target from 19 s (1 s in the normal layout), the 3 s step up from
// 23 s, and at 26 s the dummy stands in the slot, shows and earns.
TEST_F(DummyCompleteTest, TheStepsRunAtTheirTimes) {
  Dummy& dummy = LoadDummy();
  engine::Transform& holder = HolderOf(dummy);
  engine::GameObject& effect = holder.GetChild(2)->gameObject();
  Complete(dummy);

  RunTo(kCreateAt - 0.1);
  EXPECT_EQ(keys::Get(Prefs(), keys::kTutorial), 1);
  EXPECT_EQ(AreaTransform().childCount(), 1);
  RunTo(kCreateAt);
  EXPECT_EQ(keys::Get(Prefs(), keys::kTutorial), 2);
  EXPECT_EQ(AreaTransform().childCount(), 2);
  EXPECT_TRUE(effect.activeSelf());

  RunTo(kCreateAt + 2);
  EXPECT_NEAR(holder.localPosition().z, 1.37f, 1e-4f);
  EXPECT_FALSE(effect.activeSelf());
  Frames(1);
  EXPECT_EQ(MotionOf(dummy), "GetUp");

  RunTo(kWalkAt);
  EXPECT_EQ(ShowPlat(1), 1);
  RunTo(kWalkAt + 1 + 2 * kFrame);
  ExpectNear(holder.position(), dummy.dummytarget1->position());
  EXPECT_EQ(MotionOf(dummy), "IdleAtTarget");

  RunTo(kStepUpAt + 0.1);
  EXPECT_EQ(MotionOf(dummy), "StepUp");
  RunTo(kArriveAt - 0.1);
  EXPECT_NE(holder.parent(), &Slot(1));
  RunTo(kArriveAt);
  EXPECT_EQ(holder.parent(), &Slot(1));
  ExpectNear(holder.position(), PlatformRoot(1).position() + engine::Vec3(-2, 2, 0));
  EXPECT_EQ(dummy.targetShowPlat(), &Slot(1));
  EXPECT_EQ(dummy.dummyworthtext.get(), &WorthText(1));
  EXPECT_TRUE(dummy.IsInvoking("EarnMoneyStart"));
  Frames(1);
  EXPECT_EQ(MotionOf(dummy), "Show");
}

// The real path: the weld that takes the tutorial dummy's only slot starts the sequence; the
// next dummy comes 15 s later and the finished one is on its platform 11 s after that.
TEST_F(DummyCompleteTest, FromTheLastSlotToTheArrivalTakesTwentySixSeconds) {
  Load({}, [&] {
    Arm(2).armState = ArmState::None;
    Panel().panelCharge = 1;
  });
  e_.Step();
  Dummy& tutorial = AreaDummy();
  ASSERT_TRUE(RunUntil([&] { return tutorial.DummyElements.empty(); }, 10));
  const double lastSlot = Now();
  ASSERT_TRUE(RunUntil([&] { return AreaTransform().childCount() == 2; }));
  EXPECT_NEAR(Now() - lastSlot, 15, 1e-6);
  ASSERT_TRUE(RunUntil([&] { return HolderOf(tutorial).parent() == &Slot(1); }));
  EXPECT_NEAR(Now() - lastSlot, 26, 1e-6);
}

struct PlatformCase {
  const char* name;
  std::array<bool, 3> active;    // each platform's root
  std::array<bool, 3> occupied;  // an earlier dummy on its slot
  int expected;
  friend void PrintTo(const PlatformCase& c, std::ostream* os) { *os << c.name; }
};

class PlatformChoiceTest : public DummyCompleteTest,
                           public testing::WithParamInterface<PlatformCase> {};

// Only platforms whose root is active take part; the first of them with an empty slot is
// chosen, its "ShowPlat" key counts the dummy and the holder ends up in its slot.
TEST_P(PlatformChoiceTest, TheFirstActivePlatformWithAnEmptySlotIsChosen) {
  const PlatformCase& c = GetParam();
  Dummy& dummy = LoadDummy(false, [&] {
    for (int i = 1; i <= 3; ++i) {
      PlatformRoot(i).gameObject().SetActive(c.active[i - 1]);
      if (c.occupied[i - 1]) ShowEarlier(i, 100);
    }
  });
  Complete(dummy);
  RunTo(kArriveAt);
  EXPECT_EQ(HolderOf(dummy).parent(), &Slot(c.expected));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(ShowPlat(i), i == c.expected ? 1 : 0) << "ShowPlat" << i;
  EXPECT_EQ(dummy.showplats.size(), static_cast<size_t>(c.active[0]) +
                                        static_cast<size_t>(c.active[1]) +
                                        static_cast<size_t>(c.active[2]));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlatformChoiceTest,
    testing::Values(
        PlatformCase{"OnlyTheFirst", {true, false, false}, {false, false, false}, 1},
        PlatformCase{"FirstOccupiedSecondOpen", {true, true, false}, {true, false, false}, 2},
        PlatformCase{"FirstInactive", {false, true, true}, {false, false, false}, 2},
        PlatformCase{"OnlyTheThirdFree", {true, true, true}, {true, true, false}, 3},
        PlatformCase{"InactiveFreeIsSkipped", {true, false, true}, {true, false, false}, 3}),
    [](const testing::TestParamInfo<PlatformCase>& info) { return std::string(info.param.name); });

// Every active slot holds a dummy: a random one of them is replaced, and only its key counts.
TEST_F(DummyCompleteTest, WithEveryActiveSlotTakenARandomOneIsReplaced) {
  std::array<Dummy*, 2> earlier{};
  Dummy& dummy = LoadDummy(false, [&] {
    PlatformRoot(2).gameObject().SetActive(true);
    earlier = {&ShowEarlier(1, 100), &ShowEarlier(2, 200)};
  });
  const std::array<engine::Ref<engine::Transform>, 2> holders = {&HolderOf(*earlier[0]),
                                                                 &HolderOf(*earlier[1])};
  Complete(dummy);
  RunTo(kArriveAt);
  engine::Transform* slot = HolderOf(dummy).parent();
  ASSERT_TRUE(slot == &Slot(1) || slot == &Slot(2));
  const int chosen = slot == &Slot(1) ? 1 : 2;
  EXPECT_EQ(ShowPlat(chosen), 1);
  EXPECT_EQ(ShowPlat(3 - chosen), 0);
  EXPECT_EQ(holders[chosen - 1].get(), nullptr);  // retired: destroyed
  ASSERT_NE(holders[2 - chosen].get(), nullptr);
  EXPECT_TRUE(holders[2 - chosen]->gameObject().activeSelf());
  EXPECT_EQ(Slot(chosen).childCount(), 1);
}

struct ReplaceCase {
  const char* name;
  bool mirrored;
  int bigMoney;  // the new dummy is worth 140, the one it replaces 300
  const char* shown;
  engine::Vec3 offset;  // where the holder stands, from the platform's root
  friend void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }
};

class ReplacementTest : public DummyCompleteTest,
                        public testing::WithParamInterface<ReplaceCase> {};

// An earlier dummy on the slot stops earning, unbinds its label and leaves the slot, inactive at
// once and destroyed at the end of the frame; the big money lands on the platform's big money
// area. The mirrored layout pays the replaced dummy's worth, the normal layout the new dummy's.
// The default dummy is not touched.
TEST_P(ReplacementTest, TheEarlierDummyIsRetiredAndTheBigMoneyFollowsTheLayout) {
  const ReplaceCase& c = GetParam();
  Dummy* earlier = nullptr;
  Dummy& dummy = LoadDummy(false, [&] {
    if (c.mirrored) Object("/Line/Target1").tag = "tersdummy";
    earlier = &ShowEarlier(1, 300);
  });
  dummy.dummyworth = 140;
  earlier->dummyworthtext = &WorthText(1);
  const engine::Ref<engine::Transform> earlierHolder(&HolderOf(*earlier));
  const engine::Ref<Dummy> earlierDummy(earlier);
  Complete(dummy);
  RunTo(kArriveAt);
  EXPECT_EQ(earlierHolder.get(), nullptr);
  EXPECT_EQ(earlierDummy.get(), nullptr);

  Money* big = BigMoneyOn(1);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->money, c.bigMoney);
  EXPECT_TRUE(big->gameObject().activeSelf());
  ExpectNear(big->transform().localPosition(), {0, 0, 0});
  EXPECT_EQ(dummy.bigmoneyarea.get(), &BigMoneyArea(1));

  EXPECT_EQ(HolderOf(dummy).parent(), &Slot(1));
  ExpectNear(HolderOf(dummy).position(), PlatformRoot(1).position() + c.offset);
  EXPECT_TRUE(StandIn(1).gameObject().activeSelf());
  Frames(1);
  EXPECT_EQ(MotionOf(dummy), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ReplacementTest,
                         testing::Values(ReplaceCase{"Normal", false, 140, "Show", {-2, 2, 0}},
                                         ReplaceCase{"Mirrored", true, 300, "ShowTers", {2, 2, 0}}),
                         [](const testing::TestParamInfo<ReplaceCase>& info) {
                           return std::string(info.param.name);
                         });

// The big money pickup pulses to its scale plus (0.2, 2, 0.2) in the mirrored layout and back.
TEST_F(DummyCompleteTest, TheMirroredBigMoneyPulsesLarger) {
  Dummy& dummy = LoadDummy(false, [&] { Object("/Line/Target1").tag = "tersdummy"; });
  const engine::Vec3 s = dummy.money->transform().localScale();
  Complete(dummy);
  RunTo(kArriveAt);
  Money* big = BigMoneyOn(1);
  ASSERT_NE(big, nullptr);
  float peak = 0;
  for (int i = 0; i < 30; ++i) {
    e_.Step();
    peak = std::max(peak, big->transform().localScale().y);
  }
  EXPECT_NEAR(peak, s.y + 2, 0.05f);
  ExpectNear(big->transform().localScale(), s);
}

// The tutorial dummy on an empty platform in the normal layout: a big money of 500, its own
// worth set to 160, and the platform's default dummy keeps earning.
TEST_F(DummyCompleteTest, TheTutorialDummyPaysFiveHundredAndLeavesTheDefaultDummyEarning) {
  Dummy& tutorial = LoadDummy(true);
  tutorial.dummyworth = 20;
  Complete(tutorial);
  RunTo(kArriveAt);
  Money* big = BigMoneyOn(1);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->money, 500);
  EXPECT_EQ(tutorial.dummyworth, 160);
  EXPECT_TRUE(StandIn(1).gameObject().activeSelf());
  EXPECT_TRUE(StandIn(1).IsInvoking("EarnMoneyStart"));
  EXPECT_EQ(HolderOf(tutorial).parent(), &Slot(1));
}

// The first normal dummy on an empty platform pays its own worth and retires the default dummy.
TEST_F(DummyCompleteTest, TheFirstNormalDummyOnAnEmptyPlatformRetiresTheDefaultDummy) {
  Dummy& dummy = LoadDummy();
  dummy.dummyworth = 140;
  Complete(dummy);
  RunTo(kArriveAt);
  Money* big = BigMoneyOn(1);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->money, 140);
  EXPECT_EQ(dummy.dummyworth, 140);
  EXPECT_FALSE(StandIn(1).gameObject().activeSelf());
  EXPECT_FALSE(StandIn(1).IsInvoking("EarnMoneyStart"));
  EXPECT_EQ(StandIn(1).dummyworthtext.get(), nullptr);
}

struct WalkCase {
  const char* name;
  bool mirrored;
  const char* rootTag;
  std::optional<double> seconds;  // none: no walk to the target
  const char* arrival;
  friend void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }
};

class WalkTableTest : public DummyCompleteTest, public testing::WithParamInterface<WalkCase> {};

// The walk to the target lasts by layout and root tag and fires its arrival trigger; a root of
// another tag gives no walk, but the dummy still makes the 3 s step onto the platform.
TEST_P(WalkTableTest, TheWalkToTheTargetLastsByLayoutAndRoot) {
  const WalkCase& c = GetParam();
  Dummy& dummy = LoadDummy(false, [&] {
    if (c.mirrored) Object("/Line/Target1").tag = "tersdummy";
    PlatformRoot(1).gameObject().tag = c.rootTag;
  });
  engine::Transform& holder = HolderOf(dummy);
  const engine::Vec3 target = Object("/Line/Target1").transform().position();
  Complete(dummy);
  RunTo(kWalkAt);
  const engine::Vec3 before = holder.position();
  if (c.seconds) {
    RunTo(kWalkAt + *c.seconds - 2 * kFrame);
    EXPECT_GT(glm::length(holder.position() - target), 1e-3f);
    RunTo(kWalkAt + *c.seconds + 2 * kFrame);
    ExpectNear(holder.position(), target);
    EXPECT_EQ(MotionOf(dummy), c.arrival);
  } else {
    RunTo(kStepUpAt - kFrame);
    ExpectNear(holder.position(), before);
  }
  RunTo(kArriveAt);
  EXPECT_EQ(holder.parent(), &Slot(1));
  ExpectNear(holder.position(),
             PlatformRoot(1).position() + engine::Vec3(c.mirrored ? 2 : -2, 2, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Table, WalkTableTest,
    testing::Values(WalkCase{"Mirrored1", true, "1show", 3.0, "IdleAtTargetTers"},
                    WalkCase{"Mirrored2", true, "2show", 2.0, "IdleAtTargetTers"},
                    WalkCase{"Mirrored3", true, "3show", 1.0, "IdleAtTargetTers"},
                    WalkCase{"Normal1", false, "1show", 1.0, "IdleAtTarget"},
                    WalkCase{"Normal2", false, "2show", 2.0, "IdleAtTarget"},
                    WalkCase{"Normal3", false, "3show", 3.0, "IdleAtTarget"},
                    WalkCase{"OtherTag", false, "stage", std::nullopt, ""}),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// With no active platform root the finished dummy stays where it got up, no key counts, and
// the log says why.
TEST_F(DummyCompleteTest, WithNoActivePlatformTheDummyStaysAndTheLogSaysWhy) {
  Dummy& dummy = LoadDummy(false, [&] { PlatformRoot(1).gameObject().SetActive(false); });
  engine::Transform& holder = HolderOf(dummy);
  Complete(dummy);
  RunTo(kArriveAt + 1);
  EXPECT_EQ(holder.parent(), &AreaTransform());
  EXPECT_NEAR(holder.localPosition().z, 1.37f, 1e-4f);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(ShowPlat(i), 0);
  EXPECT_FALSE(dummy.IsInvoking("EarnMoneyStart"));
  bool logged = false;
  for (const auto& entry : engine::Log::Recent())
    logged |= entry.level == engine::LogLevel::Error &&
              entry.message.find("no show platform root is active") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace game::test
