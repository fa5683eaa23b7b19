// The level's rewards for the player's actions, which change nothing but what is shown: the
// charge bar lights up after each tap and goes back to its own material after.
#include <gtest/gtest.h>

#include "game/ui/charge_glow.h"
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
  for (Probe p : {Probe{12.4, false}, Probe{12.55, true}, Probe{12.76, false}, Probe{12.85, true}, Probe{15.3, true},
                  Probe{15.5, false}, Probe{17, false}}) {
    run.RunUntil(p.at);
    EXPECT_EQ(glow.glowing(), p.glowing) << p.at << " s";
    EXPECT_EQ(bar.materials[0]->name, p.glowing ? "BatteryChargeGlow" : own) << p.at << " s";
  }
}

}  // namespace
}  // namespace game::test
