// SpriteController and the money payment on the sales fixture's purchase zone (retagged per
// case): ticks from 0.5 s after entry at one per frame, fill steps and pops, completion, a
// total that runs out, leaving early, ticks that credit no zone, notes, and the restore at
// start of bought, partly paid and chained zones.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/media/haptics.h"
#include "game/player/sprite_controller.h"
#include "tests/game/sales/sales_scene.h"

namespace game::test {
namespace {

constexpr engine::Vec3 kInZone{6, 0, 4};

class PurchaseZoneTest : public SalesScene {
 protected:
  // The fixture's zone as `tag`, with `money` in the store; it unlocks welding arm 3 and, with
  // it, platform 2's root. `store` may write more keys.
  void LoadZone(const std::string& tag, float money,
                const std::function<void(engine::PrefStore&)>& store = {}) {
    Load(
        [&](engine::PrefStore& p) {
          keys::Set(p, keys::kTutorial, 1);
          keys::Set(p, keys::kTotalMoney, money);
          if (store) store(p);
        },
        [&] {
          Object("/Arm3Zone").tag = tag;
          Zone().nextobj = &PlatformRoot(2).gameObject();
          StillArms();
          Panel().panelCharge = 0;
        });
    e_.Step();
  }
  SpriteController& Zone() { return ComponentOf<SpriteController>("/Arm3Zone"); }
  engine::GameObject& ZoneObject() { return Object("/Arm3Zone"); }
  engine::GameObject& Unlocked() { return Object("/Line/WeldArm3"); }
  const keys::ZoneKeys& Keys() { return *keys::FindZone(ZoneObject().tag); }
  float Pay() { return keys::Get(Prefs(), Keys().pay); }
  float Fill() { return keys::Get(Prefs(), Keys().fill); }
  float Money() { return keys::Get(Prefs(), keys::kTotalMoney); }
  bool Paying() { return Player().IsInvoking("MoneyStackStart"); }
  int Pulses() { return e_.Get<engine::Haptics>().stats().light; }
  int NotesOut() {
    int n = 0;
    for (const auto& note : *Player().WoodObjPooler->GetAllPooledObjects(3))
      n += note->activeInHierarchy();
    return n;
  }

  // Walks in (a teleport) and runs until the zone has started the payment timer.
  void Enter() {
    Object("/Player").transform().SetPosition(kInZone);
    ASSERT_TRUE(RunUntil([&] { return Paying(); }, 1));
    entered_ = Now();
  }
  void Leave() {
    Object("/Player").transform().SetPosition(kAway);
    ASSERT_TRUE(RunUntil([&] { return !Paying(); }, 1));
  }
  // Frames in which the pay key changed, as times since the entry, for `seconds`.
  std::vector<double> TickTimes(double seconds) {
    std::vector<double> ticks;
    float last = Pay();
    const double end = Now() + seconds;
    while (Now() < end) {
      e_.Step();
      if (Pay() != last) ticks.push_back(Now() - entered_);
      last = Pay();
    }
    return ticks;
  }

  double entered_ = 0;
};

struct CompletionCase {
  const char* tag;
  float price;
  int ticks;
  float fill;  // at completion
  bool pop;
  friend void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.tag; }
};

class ZoneCompletionTest : public PurchaseZoneTest,
                           public testing::WithParamInterface<CompletionCase> {};

// With exactly the price in hand: one tick per frame from 0.5 s after entry; the last tick
// completes the zone: pay = price, total 0, the fill at its final step, the zone off, obj and
// nextobj on, the timer stopped; the popping zones pulse obj by 0.1 and back.
TEST_P(ZoneCompletionTest, TheLastTickCompletesTheZone) {
  const CompletionCase& c = GetParam();
  LoadZone(c.tag, c.price);
  const engine::Vec3 s = Unlocked().transform().localScale();
  Enter();
  float peak = s.y;
  std::vector<double> ticks;
  float last = Pay();
  while (Paying()) {
    e_.Step();
    if (Pay() != last) ticks.push_back(Now() - entered_);
    last = Pay();
    peak = std::max(peak, Unlocked().transform().localScale().y);
  }
  ASSERT_EQ(static_cast<int>(ticks.size()), c.ticks);
  EXPECT_NEAR(ticks.front(), 0.5, kFrame + 1e-6);
  EXPECT_NEAR(ticks.back() - ticks.front(), (c.ticks - 1) * kFrame, 1e-6);
  EXPECT_FLOAT_EQ(Pay(), c.price);
  EXPECT_FLOAT_EQ(Money(), 0);
  EXPECT_NEAR(Fill(), c.fill, 1e-3f);
  EXPECT_NEAR(Zone().image->fillAmount, Fill(), 1e-6f);
  EXPECT_FALSE(ZoneObject().activeSelf());
  EXPECT_TRUE(Unlocked().activeSelf());
  EXPECT_TRUE(PlatformRoot(2).gameObject().activeSelf());
  for (int i = 0; i < 30; ++i) {
    e_.Step();
    peak = std::max(peak, Unlocked().transform().localScale().y);
  }
  EXPECT_NEAR(peak, c.pop ? s.y + 0.1f : s.y, 0.01f);
  ExpectNear(Unlocked().transform().localScale(), s);
  EXPECT_FLOAT_EQ(Pay(), c.price);
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneCompletionTest,
                         testing::Values(CompletionCase{"arm1", 1000, 100, 1.0f, false},
                                         CompletionCase{"arm4", 2000, 200, 1.0f, false},
                                         CompletionCase{"demir", 2000, 200, 1.0f, true},
                                         CompletionCase{"diamond", 3000, 300, 0.96f, true},
                                         CompletionCase{"show2plat", 3000, 300, 0.96f, true},
                                         CompletionCase{"cnvsset2", 5000, 500, 1.0f, true}),
                         [](const testing::TestParamInfo<CompletionCase>& info) {
                           return std::string(info.param.tag);
                         });

// Half the price: 50 ticks, then the timer runs on without effect until the player leaves;
// the payment survives and goes on from there on the next visit.
TEST_F(PurchaseZoneTest, APartPaymentStaysAndGoesOnAtTheNextVisit) {
  LoadZone("arm2", 500);
  Enter();
  EXPECT_EQ(TickTimes(3).size(), 50u);
  EXPECT_FLOAT_EQ(Pay(), 500);
  EXPECT_NEAR(Fill(), 0.25f, 1e-4f);
  EXPECT_FLOAT_EQ(Money(), 0);
  EXPECT_TRUE(Paying());
  EXPECT_TRUE(ZoneObject().activeSelf());
  Leave();

  keys::Set(Prefs(), keys::kTotalMoney, 30);
  Enter();
  EXPECT_EQ(TickTimes(1).size(), 3u);
  EXPECT_FLOAT_EQ(Pay(), 530);
  EXPECT_FALSE(Unlocked().activeSelf());
}

// The last note costs more than is left: the zone is credited the whole 10 and the total is left
// at -5 (the price display, absent here, shows it as 0 after its reset).
TEST_F(PurchaseZoneTest, TheLastNoteCreditsTenAndLeavesTheTotalBelowZero) {
  LoadZone("arm1", 5);
  Enter();
  EXPECT_EQ(TickTimes(1).size(), 1u);
  EXPECT_FLOAT_EQ(Pay(), 10);
  EXPECT_NEAR(Fill(), 0.01f, 1e-6f);
  EXPECT_FLOAT_EQ(Money(), -5);
}

// Without money a tick does nothing at all, not even a pulse or a note; the timer runs on, so
// money that arrives meanwhile is paid in.
TEST_F(PurchaseZoneTest, WithoutMoneyTicksDoNothingUntilMoneyArrives) {
  LoadZone("arm1", 0);
  Enter();
  const int pulses = Pulses();
  EXPECT_TRUE(TickTimes(1).empty());
  EXPECT_EQ(Pulses(), pulses);
  EXPECT_EQ(NotesOut(), 0);
  EXPECT_TRUE(Paying());
  keys::Set(Prefs(), keys::kTotalMoney, 20);
  EXPECT_EQ(TickTimes(1).size(), 2u);
  EXPECT_EQ(Pulses(), pulses + 2);
}

TEST_F(PurchaseZoneTest, LeavingWithinHalfASecondPaysNothing) {
  LoadZone("arm1", 1000);
  Enter();
  Frames(20);
  Leave();
  Frames(60);
  EXPECT_FLOAT_EQ(Pay(), 0);
  EXPECT_FLOAT_EQ(Money(), 1000);
}

// Each tick sends one note from the pocket into the zone: turned flat, it jumps to the zone's
// origin in 0.4 s and goes back to the pool.
TEST_F(PurchaseZoneTest, EachTickSendsANoteThatLandsInTheZoneAndReturnsToThePool) {
  LoadZone("arm1", 10);
  Enter();
  ASSERT_TRUE(RunUntil([&] { return Pay() == 10; }, 1));
  ASSERT_EQ(NotesOut(), 1);
  engine::GameObject* note = nullptr;
  for (const auto& n : *Player().WoodObjPooler->GetAllPooledObjects(3))
    if (n->activeInHierarchy()) note = n.get();
  EXPECT_EQ(note->transform().parent(), &ZoneObject().transform());
  ExpectNear(note->transform().localEulerAngles(), {90, 0, 0}, 1e-3f);
  Frames(20);
  EXPECT_TRUE(note->activeSelf());
  Frames(6);  // the jump lasts 0.4 s
  EXPECT_FALSE(note->activeSelf());
  ExpectNear(note->transform().localPosition(), {0, 0, 0});
}

struct ForeignPointCase {
  const char* name;
  const char* tag;
  friend void PrintTo(const ForeignPointCase& c, std::ostream* os) { *os << c.name; }
};

class ForeignPointTest : public PurchaseZoneTest,
                         public testing::WithParamInterface<ForeignPointCase> {};

// Another area re-targets the player while the payment timer runs: its ticks take no money and
// send no note, since no zone would be credited (an unloading area, or any other point).
TEST_P(ForeignPointTest, ATickAtAPointThatIsNoZoneTakesNothing) {
  LoadZone("arm1", 1000);
  Enter();
  engine::GameObject& point = e_.CreateObject("Point");
  point.tag = GetParam().tag;
  Player().TriggerParent = &point.transform();
  Frames(60);
  EXPECT_FLOAT_EQ(Money(), 1000);
  EXPECT_FLOAT_EQ(Pay(), 0);
  EXPECT_EQ(NotesOut(), 0);
  EXPECT_EQ(point.transform().childCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Points, ForeignPointTest,
                         testing::Values(ForeignPointCase{"UnloadingArea", "UnloadingArea"},
                                         ForeignPointCase{"Untagged", ""},
                                         ForeignPointCase{"OtherTag", "WoodArea"}),
                         [](const testing::TestParamInfo<ForeignPointCase>& info) {
                           return std::string(info.param.name);
                         });

struct RestoreCase {
  const char* name;
  float pay;
  float fill;
  bool bought;
  friend void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }
};

class ZoneRestoreTest : public PurchaseZoneTest, public testing::WithParamInterface<RestoreCase> {};

// Before the first frame a zone shows its stored fill; once its pay has reached its price it
// is bought: the zone goes, obj and nextobj come, and "level" counts it (and is logged).
TEST_P(ZoneRestoreTest, AStoredZoneIsRestoredAtStart) {
  const RestoreCase& c = GetParam();
  LoadZone("arm1", 0, [&](engine::PrefStore& p) {
    keys::Set(p, keys::FindZone("arm1")->pay, c.pay);
    keys::Set(p, keys::FindZone("arm1")->fill, c.fill);
    keys::Set(p, keys::kLevel, 4);
  });
  EXPECT_EQ(ZoneObject().activeSelf(), !c.bought);
  EXPECT_EQ(Unlocked().activeSelf(), c.bought);
  EXPECT_EQ(PlatformRoot(2).gameObject().activeSelf(), c.bought);
  EXPECT_NEAR(Zone().image->fillAmount, c.fill, 1e-6f);
  EXPECT_EQ(keys::Get(Prefs(), keys::kLevel), c.bought ? 5 : 4);
  bool logged = false;
  for (const auto& entry : engine::Log::Recent()) logged |= entry.message == "5";
  EXPECT_EQ(logged, c.bought);
}

INSTANTIATE_TEST_SUITE_P(Stores, ZoneRestoreTest,
                         testing::Values(RestoreCase{"Bought", 1000, 1.0f, true},
                                         RestoreCase{"PaidPastThePrice", 1010, 1.01f, true},
                                         RestoreCase{"NinetyNinePercent", 990, 0.99f, false},
                                         RestoreCase{"Unpaid", 0, 0, false}),
                         [](const testing::TestParamInfo<RestoreCase>& info) {
                           return std::string(info.param.name);
                         });

// A bought zone's nextobj is a second bought zone, inactive at load: restoring the first
// activates the second, which then restores itself in the same frame; "level" rises by 2.
TEST_F(PurchaseZoneTest, ZonesChainedThroughNextobjRestoreOneAnother) {
  Load(
      [](engine::PrefStore& p) {
        keys::Set(p, keys::FindZone("arm1")->pay, 1000);
        keys::Set(p, keys::FindZone("arm2")->pay, 2000);
      },
      [&] {
        ZoneObject().tag = "arm1";
        engine::GameObject& second = e_.Instantiate(ZoneObject());
        second.name = "SecondZone";
        second.tag = "arm2";
        second.SetActive(false);
        second.GetComponent<SpriteController>()->obj = &PlatformRoot(3).gameObject();
        Zone().nextobj = &second;
      });
  e_.Step();
  EXPECT_FALSE(ZoneObject().activeSelf());
  EXPECT_TRUE(Unlocked().activeSelf());
  EXPECT_FALSE(Object("/SecondZone").activeSelf());
  EXPECT_TRUE(PlatformRoot(3).gameObject().activeSelf());
  EXPECT_EQ(keys::Get(Prefs(), keys::kLevel), 2);
}

// A single zone writes the defaults of all 13, whatever its own tag.
TEST_F(PurchaseZoneTest, OneZoneWritesTheDefaultsOfAllThirteen) {
  LoadZone("arm3", 0);
  for (const keys::ZoneKeys& z : keys::kZones) {
    EXPECT_FLOAT_EQ(keys::Get(Prefs(), z.price), z.price.defaultValue) << z.tag;
    EXPECT_TRUE(Prefs().HasKey(z.pay.name)) << z.tag;
    EXPECT_TRUE(Prefs().HasKey(z.fill.name)) << z.tag;
  }
}

}  // namespace
}  // namespace game::test
