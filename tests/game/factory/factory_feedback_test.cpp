// The level's rewards for the player's actions, which change nothing but what is shown: the
// charge bar lights up after each tap and goes back to its own material after; a money pickup
// pops "+N" and sends notes to the counter, which bumps, and all of it is gone a moment later.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/media/camera.h"
#include "engine/media/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/foundation/progress_keys.h"
#include "game/player/sprite_controller.h"
#include "game/ui/charge_gauge.h"
#include "game/ui/charge_glow.h"
#include "game/ui/unlock_glide.h"
#include "tests/game/factory/factory_scene.h"

namespace game::test {
namespace {

class FactoryFeedbackTest : public FactoryScene {};

TEST_F(FactoryFeedbackTest, TheChargeBarGlowsAfterEachTapAndOnlyThen) {
  FactoryRun run;
  run.UseScriptFile(kFirstLoopScript);
  ChargeGlow& glow = run.ComponentOf<ChargeGlow>("/Set1/Battery");
  engine::Renderer& bar = run.ComponentOf<engine::Renderer>("/Set1/Battery/Model0/Bar/Fill");
  const std::string own = bar.materials[0]->name;
  struct Probe {
    double at;
    bool glowing;
  };
  // Taps at 12.5, 12.8, ... 15.2 s (the hint shows from the worker's placing on).
  for (Probe p : {Probe{12.4, false}, Probe{12.55, true}, Probe{12.76, false}, Probe{12.85, true},
                  Probe{15.3, true}, Probe{15.5, false}, Probe{17, false}}) {
    run.RunUntil(p.at);
    EXPECT_EQ(glow.glowing(), p.glowing) << p.at << " s";
    EXPECT_EQ(bar.materials[0]->name, p.glowing ? "BatteryChargeGlow" : own) << p.at << " s";
  }
}

// The gauges over the battery and the panel computer read their stores' bars, so they fill as the
// first loop charges them (battery 12.5-15.2 s, panel computer 21-23.7 s), and each generator's
// pad glows from the worker's arrival until he walks off (the first loop leaves the battery's at
// 16 s and stays on the panel's).
TEST_F(FactoryFeedbackTest, TheGaugesFillAsTheStoresChargeAndThePadGlowsWhileTheWorkerIsOn) {
  FactoryRun run;
  run.UseScriptFile(kFirstLoopScript);
  struct Store {
    const char* gauge;
    const char* bar;
  };
  const Store battery{"/Set1/Battery/Gauge", "/Set1/Battery/Model0/Bar"};
  const Store panel{"/Set1/PanelComputer/Gauge", "/Set1/PanelComputer/Model0/Bar"};
  struct Probe {
    double at;
    bool batteryPad, panelPad;
  };
  float last[2] = {0, 0};
  for (Probe p : {Probe{9, false, false}, Probe{11.5, true, false}, Probe{14, true, false},
                  Probe{15.6, true, false}, Probe{17, false, false}, Probe{20.5, false, true},
                  Probe{24.5, false, true}}) {
    run.RunUntil(p.at);
    for (int i : {0, 1}) {
      const Store& store = i == 0 ? battery : panel;
      const auto& gauge = run.ComponentOf<ChargeGauge>(store.gauge);
      const float bar = run.Object(store.bar).transform().localScale().y;
      EXPECT_NEAR(gauge.fill->fillAmount, std::min(bar, 1.0f), 1e-6f) << store.gauge << p.at;
      EXPECT_GE(gauge.fill->fillAmount, last[i] - 0.02f) << store.gauge << " at " << p.at;
      last[i] = gauge.fill->fillAmount;
      EXPECT_EQ(gauge.padGlowing(), i == 0 ? p.batteryPad : p.panelPad)
          << store.gauge << " at " << p.at;
      EXPECT_EQ(gauge.pad->materials[0]->name, gauge.padGlowing() ? "ChargePadGlow" : "ChargePad");
    }
  }
  EXPECT_GT(last[0], 0.15f) << "the battery's gauge filled";
  EXPECT_GT(last[1], 0.15f) << "the panel computer's gauge filled";
}

// What the in-game screen shows over the level besides its own badges and templates.
struct Flying {
  int labels = 0, notes = 0;
  std::string label;
};
Flying FlyingOver(FactoryRun& run) {
  Flying f;
  for (engine::Transform* child : run.Object("/Canvas/InGameScreen").transform().children()) {
    engine::GameObject& o = child->gameObject();
    if (!o.activeSelf()) continue;  // the templates stay inactive
    if (o.name == "GainText") {
      ++f.labels;
      f.label = o.GetComponent<engine::Text>()->text;
    }
    f.notes += o.name == "Note";
  }
  return f;
}

// In the upgrade panel, rows the player can afford stand out and a bought row flashes white;
// "walk out to close" shows only while the player pushes against the zone's hold.
TEST_F(FactoryFeedbackTest, UpgradeRowsStandOutFlashWhenBoughtAndThePanelSaysHowToLeave) {
  FactoryRun run;
  run.UseScriptText("at 1 tap 540 960\n");
  run.RunUntil(2);
  keys::Set(run.engine().prefs(), keys::kTotalMoney, 700.0f);  // capacity (500) yes, speed (1K) not
  run.Object("/Player").transform().SetPosition(run.Object("/UpgradeZone").transform().position());
  run.RunUntil(4);
  ASSERT_TRUE(run.Object("/UpgradeCanvas/Upgrades/Panel").activeSelf());
  const std::string row = "/UpgradeCanvas/Upgrades/Panel/Set1/";
  auto colour = [&](const char* name) { return run.ComponentOf<engine::Image>(row + name).color; };
  auto brightness = [](engine::Color c) { return c.r + c.g + c.b; };
  ASSERT_FALSE(run.Object(row + "Capacity/Disabled").activeSelf());
  ASSERT_TRUE(run.Object(row + "Speed/Disabled").activeSelf()) << "a speed upgrade costs more";
  const engine::Color own = colour("Capacity");
  run.Frames(30);
  EXPECT_GT(brightness(colour("Capacity")), brightness(own) * 1.1f)
      << "an affordable row stands out";
  EXPECT_EQ(colour("Speed"), run.ComponentOf<engine::Image>(row + "Speed").color);

  run.Call("/UpgradeCanvas/Upgrades/Panel/Set1", "CanvasController", "PlayerCapacity");
  run.Frames(2);
  EXPECT_GT(brightness(colour("Capacity")), 2.5f) << "the bought row flashes white";
  run.RunUntil(run.engine().time().frameTime + 0.5);
  EXPECT_LT(brightness(colour("Capacity")), 2.2f) << "and the flash is over";

  auto& hint = run.ComponentOf<engine::Text>("/UpgradeCanvas/Upgrades/Panel/WalkOut");
  EXPECT_EQ(hint.color.a, 0);
  run.UseScriptText("at 4.6 joystick 0 0.5\nat 5.7 joystick 0 0\n");
  run.RunUntil(5.6);
  EXPECT_TRUE(run.Object("/UpgradeCanvas/Upgrades/Panel").activeSelf()) << "held in the zone";
  EXPECT_EQ(hint.color.a, 1);
  run.RunUntil(6.4);
  EXPECT_EQ(hint.color.a, 0);
}

// A bought zone bursts where it stood and what it unlocked grows into place at its own scale.
TEST_F(FactoryFeedbackTest, ABoughtZoneBurstsAndItsObjectGrowsIn) {
  FactoryRun run;
  run.UseScriptText("at 1 tap 540 960\n");
  run.RunUntil(2);
  keys::Set(run.engine().prefs(), keys::kTotalMoney, 5000.0f);
  engine::GameObject& zone = run.Object("/Set1/Arm2Zone");
  engine::GameObject* unlocked = run.ComponentOf<SpriteController>("/Set1/Arm2Zone").obj.get();
  ASSERT_NE(unlocked, nullptr);
  const engine::Vec3 own = unlocked->transform().localScale();
  const engine::Vec3 at = zone.transform().position();
  auto& particles = run.ComponentOf<engine::ParticleSystem>("/ZoneBurst");
  EXPECT_TRUE(particles.particles().empty());
  run.Object("/Player").transform().SetPosition(at);
  float smallest = 1e9f;
  while (zone.activeSelf() && run.engine().time().frameTime < 20) run.Step();
  ASSERT_FALSE(zone.activeSelf()) << "the zone was bought";
  smallest = unlocked->transform().localScale().x;
  run.Step();  // the emitter throws its particles in its next update
  EXPECT_FALSE(particles.particles().empty());
  ExpectNear(run.Object("/ZoneBurst").transform().position(), at);
  for (int i = 0; i < 40; ++i) {
    smallest = std::min(smallest, unlocked->transform().localScale().x);
    run.Step();
  }
  EXPECT_LT(smallest, own.x * 0.8f) << "it grows in";
  ExpectNear(unlocked->transform().localScale(), own);
  run.RunUntil(run.engine().time().frameTime + 1.5);
  EXPECT_TRUE(particles.particles().empty()) << "one burst, over";
}

// Buying a zone shows what it switched on: the view glides over to it, stays and comes back in
// about 1.5 s, and the worker stands still meanwhile, however the joystick is pushed, and walks
// on once the view is back.
TEST_F(FactoryFeedbackTest, ABoughtZoneGlidesTheViewToWhatItUnlockedWhileTheWorkerWaits) {
  FactoryRun run;
  run.UseScriptText("at 1 tap 540 960\n");
  run.RunUntil(2);
  keys::Set(run.engine().prefs(), keys::kTotalMoney, 5000.0f);
  engine::GameObject& zone = run.Object("/Set1/Arm2Zone");
  const engine::Vec3 unlocked =
      run.ComponentOf<SpriteController>("/Set1/Arm2Zone").obj->transform().position();
  auto& camera = run.ComponentOf<engine::Camera>("/Main Camera");
  auto& glide = run.ComponentOf<UnlockGlide>("/Main Camera");
  int arrivals = 0;  // frames on which the view first reached what was bought
  engine::Transform& player = run.Object("/Player").transform();
  player.SetPosition(zone.transform().position());
  while (zone.activeSelf() && run.Now() < 20) run.Step();
  ASSERT_FALSE(zone.activeSelf()) << "the zone was bought";
  const double bought = run.Now();
  EXPECT_TRUE(glide.gliding());
  run.engine().Get<engine::Input>().SetKeyboardAxes(1, 0);  // pushed hard the whole time
  const engine::Vec3 paidAt = player.position();
  float peak = 0;
  engine::Vec2 nearest(1e9f);
  while (glide.gliding() && run.Now() < bought + 3) {
    run.Step();
    arrivals += camera.glide >= 1 && peak < 1;
    peak = std::max(peak, camera.glide);
    const engine::Vec2 s(camera.WorldToScreenPoint(unlocked, {540, 960}));
    if (glm::length(s - engine::Vec2(270, 480)) < glm::length(nearest - engine::Vec2(270, 480)))
      nearest = s;
    EXPECT_LT(glm::length(player.position() - paidAt), 0.05f) << run.Now() - bought << " s after";
  }
  EXPECT_EQ(arrivals, 1);
  EXPECT_NEAR(run.Now() - bought, glide.TotalSeconds(), 0.05);
  EXPECT_NEAR(glide.TotalSeconds(), 1.5, 0.25);
  EXPECT_FLOAT_EQ(peak, 1);
  EXPECT_FLOAT_EQ(camera.glide, 0) << "the view is back on the worker";
  EXPECT_LT(glm::length(nearest - engine::Vec2(270, 480)), 110)
      << "the view centred what was bought";
  run.RunUntil(run.Now() + 0.5);
  EXPECT_GT(player.position().x - paidAt.x, 1) << "the worker walks on";
}

TEST_F(FactoryFeedbackTest, AMoneyPickupPopsItsAmountAndSendsNotesToTheCounter) {
  FactoryRun run;
  run.UseScriptFile(kFirstLoopScript);
  run.RunUntil(66);
  EXPECT_EQ(FlyingOver(run).labels + FlyingOver(run).notes, 0);
  engine::Transform& coin = run.Object("/Canvas/InGameScreen/MoneyImage/Coin").transform();
  double picked = 0;
  while (run.engine().time().frameTime < 70 && picked == 0) {
    run.Step();
    if (keys::Get(run.engine().prefs(), keys::kTotalMoney) >= 500)
      picked = run.engine().time().frameTime;
  }
  ASSERT_GT(picked, 0) << "the first loop picks up the first dummy's money";
  run.Step();
  const Flying at = FlyingOver(run);
  EXPECT_EQ(at.labels, 1);
  EXPECT_EQ(at.label, "+500");
  EXPECT_EQ(at.notes, 5);
  engine::Transform& amount = run.Object("/Canvas/InGameScreen/MoneyImage/MoneyText").transform();
  float biggest = 1, amountBiggest = 1;
  while (run.engine().time().frameTime < picked + 1.5) {
    run.Step();
    biggest = std::max(biggest, coin.localScale().x);
    amountBiggest = std::max(amountBiggest, amount.localScale().x);
  }
  EXPECT_GT(biggest, 1.1f) << "the coin bumps as the notes land";
  EXPECT_FLOAT_EQ(coin.localScale().x, 1);
  EXPECT_GT(amountBiggest, 1.05f) << "the amount pulses with them";
  EXPECT_FLOAT_EQ(amount.localScale().x, 1);
  EXPECT_EQ(FlyingOver(run).labels + FlyingOver(run).notes, 0) << "every copy is destroyed";
  EXPECT_FLOAT_EQ(keys::Get(run.engine().prefs(), keys::kTotalMoney), 500)
      << "shown, not paid twice";
}

}  // namespace
}  // namespace game::test
