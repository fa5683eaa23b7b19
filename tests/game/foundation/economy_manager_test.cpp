// EconomyManager: the money text, upgrade rows by type, the missing-row error, the instance.
#include "game/foundation/economy_manager.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

using engine::GameObject;
using game::EconomyManager;
using game::IncrementalType;

namespace {

// Pins the text format at its edges: where the unit changes, how halves round, and when the number
// turns to exponent form.
TEST(Money2TextTest, Table) {
  struct Case {
    float value;
    bool dollar;
    const char* text;
  };
  // The unit is chosen before rounding: 999999 is still in thousands, 999.999 rounds to 1000.00,
  // and the text is "1000k" rather than "1m". Trailing zeros are dropped, so 2500000 gives "2.5m".
  // Billions are the last unit, so larger values only grow in front of the "b".
  const Case cases[] = {
      {0, false, "0"},
      {0.1f, false, "0.1"},
      {999, false, "999"},
      {999.5f, false, "999.5"},
      {-5000, false, "-5000"},  // negatives take the plain branch
      {-5, true, "$-5"},
      {1000, false, "1k"},
      {1234, false, "1.23k"},
      {1005, false, "1k"},     // 100.5 goes to 100
      {1015, false, "1.02k"},  // 101.49999 in double, 101.5 in float: goes to 102
      {1025, false, "1.02k"},  // 102.5 goes to 102
      {1035, false, "1.04k"},
      {999999, false, "1000k"},
      {1000000, false, "1m"},
      {1015000, false, "1.02m"},
      {1234567, false, "1.23m"},
      {2500000, false, "2.5m"},
      {999999999.0f, false, "1b"},  // the float is 1000000000
      {1500000000, false, "1.5b"},
      {1e16f, false, "1E+07b"},
      {1e20f, false, "1E+11b"},
      {-999999900.0f, true, "$-9.999999E+08"},  // the plain branch in exponent form
      {1500, true, "$1.5k"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EconomyManager::Money2Text(c.value, c.dollar), c.text) << c.value;
}

// Each test gets its own engine, while the log is static and shared, so SetUp clears what an
// earlier test left there.
class EconomyManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::ClearRecent();
  }

  // The component is set up by the time this returns: tests read Instance() straight afterwards
  // without stepping a frame.
  EconomyManager& MakeManager() {
    GameObject& o = e_.CreateObject("Economy");
    return o.AddComponent<EconomyManager>();
  }

  engine::Text& MakeText() { return e_.CreateObject("Label").AddComponent<engine::Text>(); }

  // One Income row priced 100 + 100 x level (+0.2, so the ceiling shows), with a button.
  EconomyManager& MakeManagerWithIncome() {
    EconomyManager& m = MakeManager();
    // The row's type stays at its default, which has to be Income for the tests to find the row.
    game::Incremental row;
    row.btn = &e_.CreateObject("Buy").AddComponent<engine::Button>();
    row.increaseGraphic = game::AnimationCurve::Linear({{0, 100.2f}, {10, 1100.2f}});
    m.incrementals.push_back(row);
    return m;
  }

  // Owns every object the helpers create, so the references they return hold only while it lives
  // and the object is not destroyed.
  engine::Engine e_;
};

// Level 0 reads 100.2 from the curve and costs 101. Two increases, each returning the new level,
// lead to 300.2 and so 301. Level 12 lies past the last key at 10 and stays at 1100.2, so 1101.
TEST_F(EconomyManagerTest, PriceFollowsTheCurveAtTheLevelRoundedUp) {
  EconomyManager& m = MakeManagerWithIncome();
  EXPECT_EQ(m.GetIncrementalPrice(IncrementalType::Income), 101);
  EXPECT_EQ(m.LevelIncrease(IncrementalType::Income), 1);
  EXPECT_EQ(m.LevelIncrease(IncrementalType::Income), 2);
  EXPECT_EQ(m.GetIncrementalPrice(IncrementalType::Income), 301);
  m.SetIncrementalLevel(IncrementalType::Income, 12);
  EXPECT_EQ(m.GetIncrementalPrice(IncrementalType::Income), 1101)
      << "the curve holds after its last key";

  engine::Text& value = MakeText();
  engine::Text& level = MakeText();
  // Level 9 costs 1000.2 rounded up, 1001, which the money text shortens to "1k".
  m.SetIncrementalLevel(IncrementalType::Income, 9);
  m.SetIncrementalTexts(IncrementalType::Income, value, level);
  EXPECT_EQ(value.text, "1k");
  EXPECT_EQ(level.text, "LVL 9");
}

TEST_F(EconomyManagerTest, ButtonIsInteractableExactlyWhenTheMoneyCoversThePrice) {
  EconomyManager& m = MakeManagerWithIncome();
  engine::Button& button = *m.incrementals[0].btn;
  struct Case {
    float money;
    bool interactable;
  };
  // The price is 101. Money of 100.9 covers the raw curve value of 100.2 but not the rounded
  // price, so it must not be enough, while exactly 101 is. Ending on 0 checks that an enabled
  // button is switched off again.
  for (Case c : {Case{100.9f, false}, Case{101, true}, Case{5000, true}, Case{0, false}}) {
    m.TotalMoney = c.money;
    m.SetBtnInteractable(IncrementalType::Income);
    EXPECT_EQ(button.interactable, c.interactable) << c.money;
  }
}

TEST_F(EconomyManagerTest, MoneyAddAndSetTextAddsInMemoryOnly) {
  EconomyManager& m = MakeManager();
  engine::Text& label = MakeText();
  m.MoneyAddAndSetText(1500, label, true);
  EXPECT_EQ(m.TotalMoney, 1500);
  EXPECT_EQ(label.text, "$1.5k");
  // 1500 - 2000 leaves -500: the total is not held at zero, and the label shows the new total, not
  // the amount added.
  m.MoneyAddAndSetText(-2000, label, false);
  EXPECT_EQ(label.text, "-500");
  // Adding money leaves the store untouched, so saving the total is a separate step.
  EXPECT_FALSE(e_.prefs().HasKey("TotalMoney"));
}

// The manager has no rows, so every lookup fails. Calls that return a number give 0, and the
// others leave their arguments alone.
TEST_F(EconomyManagerTest, MissingRowLogsItsMessageAndChangesNothing) {
  EconomyManager& m = MakeManager();
  engine::Text& value = MakeText();
  value.text = "kept";
  struct Case {
    IncrementalType type;
    const char* message;
  };
  // A type outside the enum's named values appears in the message as its number.
  const Case cases[] = {
      {IncrementalType::Income,
       "Not found 'Income' incremental in list incrementals. Please check that list."},
      {static_cast<IncrementalType>(5),
       "Not found '5' incremental in list incrementals. Please check that list."},
  };
  for (const Case& c : cases) {
    // Clearing also resets the error count, so each case counts from zero.
    engine::Log::ClearRecent();
    EXPECT_EQ(m.GetIncrementalPrice(c.type), 0);
    EXPECT_EQ(m.LevelIncrease(c.type), 0);
    m.SetIncrementalTexts(c.type, value, value);
    m.SetBtnInteractable(c.type);
    m.SetIncrementalLevel(c.type, 3);
    // Five calls, one error each: no call fails silently or reports twice.
    ASSERT_EQ(engine::Log::ErrorCount(), 5);
    EXPECT_EQ(engine::Log::Recent().back().message, c.message);
  }
  EXPECT_EQ(value.text, "kept");
}

TEST_F(EconomyManagerTest, SecondCopyDestroysItsOwnObject) {
  EconomyManager& first = MakeManager();
  EXPECT_EQ(EconomyManager::Instance(), &first);
  // A Ref turns false once its object is destroyed, so it can be tested after the step, where a
  // plain reference would dangle.
  engine::Ref<GameObject> second = &e_.CreateObject("Economy2");
  second->AddComponent<EconomyManager>();
  e_.Step();
  EXPECT_FALSE(second) << "destroyed at the end of the frame";
  EXPECT_EQ(EconomyManager::Instance(), &first);
}

TEST_F(EconomyManagerTest, CopyCreatedWhileTheInstanceIsBeingDestroyedTakesOver) {
  EconomyManager& first = MakeManager();
  // Destroy only marks the object until the end of the frame, so the first manager still exists
  // when the second is created. The second must claim the instance anyway, or it would remove
  // itself as a duplicate.
  e_.Destroy(first.gameObject());
  EconomyManager& second = MakeManager();
  EXPECT_EQ(EconomyManager::Instance(), &second);
  // The first manager is really destroyed in this step, and its clean-up must not clear an
  // instance that already points to the second.
  e_.Step();
  EXPECT_EQ(EconomyManager::Instance(), &second) << "one instance is left, not none";
}

TEST(SharedInstanceTest, InstanceIsNullAfterASceneReloadUntilTheNextCopyClaims) {
  engine::Engine e;
  int loads = 0;
  // While a scene loads, a component's creation step runs after the loader has set its fields,
  // which is why the 42 reads as 0 below.
  e.SetSceneLoader([&loads](engine::Engine& en) {
    ++loads;
    auto& m = en.CreateObject("Economy").AddComponent<EconomyManager>();
    m.TotalMoney = 42;  // set before creation, cleared by it
  });
  e.LoadScene();
  EconomyManager* first = EconomyManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->TotalMoney, 0);
  // This destroys the manager, so `first` must not be dereferenced from here on.
  e.ClearScene();
  EXPECT_EQ(EconomyManager::Instance(), nullptr);
  e.LoadScene();
  ASSERT_NE(EconomyManager::Instance(), nullptr);
  // Checks the name rather than comparing with the old pointer, because a new object may be given
  // the same address.
  EXPECT_EQ(EconomyManager::Instance()->gameObject().name, "Economy");
  EXPECT_EQ(loads, 2);
}

}  // namespace
