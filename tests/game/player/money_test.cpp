// Money pickups on the sales fixture: the player collects a pickup once (its value added to
// "TotalMoney", a light pulse, a 0.3 s shrink, then it is destroyed); others leave it lying.
#include "game/player/money.h"

#include <gtest/gtest.h>

#include "engine/media/haptics.h"
#include "tests/game/sales/sales_scene.h"

namespace game::test {
namespace {

constexpr engine::Vec3 kSpot{-4, 0, 4};  // touches no other trigger volume

class MoneyTest : public SalesScene {
 protected:
  void SetUp() override {
    SalesScene::SetUp();
    Load([](engine::PrefStore& p) { keys::Set(p, keys::kTotalMoney, 100); }, [&] { StillArms(); });
    e_.Step();
  }
  // A copy of the platform's single money template, worth `value`, lying at kSpot.
  Money& Pickup(int value) {
    engine::GameObject& tek = *StandIn(1).moneytek;
    engine::GameObject& copy = e_.Instantiate(tek, kSpot, engine::IdentityQuat());
    copy.SetActive(true);
    Money& m = *copy.GetComponent<Money>();
    m.money = value;
    return m;
  }
  float Total() { return keys::Get(Prefs(), keys::kTotalMoney); }
  int Pulses() { return e_.Get<engine::Haptics>().stats().light; }
  void Visit(engine::GameObject& visitor, int frames) {
    visitor.transform().SetPosition(kSpot);
    Frames(frames);
  }
};

TEST_F(MoneyTest, ThePlayerCollectsAPickupOnceAndItShrinksAway) {
  Money& pickup = Pickup(25);
  const engine::Ref<engine::GameObject> object(&pickup.gameObject());
  const int pulses = Pulses();
  engine::GameObject& player = Object("/Player");
  player.transform().SetPosition(kSpot);
  ASSERT_TRUE(RunUntil([&] { return Total() != 100; }, 1));
  EXPECT_FLOAT_EQ(Total(), 125);
  EXPECT_EQ(Pulses(), pulses + 1);
  EXPECT_FALSE(pickup.GetComponent<engine::BoxCollider>()->enabled());

  Frames(9);  // halfway through the shrink
  const float half = pickup.transform().localScale().x;
  EXPECT_GT(half, 0.0f);
  EXPECT_LT(half, 1.0f);
  player.transform().SetPosition(kAway);  // leaving and coming back adds nothing
  Frames(3);
  player.transform().SetPosition(kSpot);
  ASSERT_TRUE(RunUntil([&] { return !object; }, 1));
  EXPECT_FLOAT_EQ(Total(), 125);
  EXPECT_EQ(Pulses(), pulses + 1);
}

TEST_F(MoneyTest, APickupTouchedByAnyoneElseStays) {
  Money& pickup = Pickup(25);
  engine::GameObject& stranger = e_.CreateObject("Stranger");
  stranger.tag = "Helper";
  stranger.AddComponent<engine::Rigidbody>().isKinematic = true;
  stranger.AddComponent<engine::BoxCollider>();
  Visit(stranger, 30);
  EXPECT_FLOAT_EQ(Total(), 100);
  EXPECT_TRUE(pickup.GetComponent<engine::BoxCollider>()->enabled());
  ExpectNear(pickup.transform().localScale(), engine::Vec3(1));
}

}  // namespace
}  // namespace game::test
