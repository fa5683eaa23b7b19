// The level's sounds through the real OpenAL path on its silent driver: music and ambience from
// the start, each feedback cue heard where it belongs (the start, items taken, stacked and
// unloaded, footsteps, charging taps, cutting, welding, a money pickup, payments, an unlock, an
// upgrade), no more than the mixer's voices at once, everything under the mix's ceiling, and
// nothing heard while the settings' sound switch is off.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "game/foundation/progress_keys.h"
#include "game/ui/mix_budget.h"
#include "game/ui/sound_cue.h"
#include "tests/game/factory/factory_scene.h"

namespace game::test {
namespace {

class FactorySoundTest : public FactoryScene {
 protected:
  void SetUp() override {
    FactoryScene::SetUp();
    // OpenAL reads its driver once, at its first use in this process.
    unsetenv("FORGELINE_AUDIO");
    setenv("ALSOFT_DRIVERS", "null", 0);
    engine::AudioService::SetOutput(engine::AudioOutput::Auto);
  }
  void TearDown() override { engine::AudioService::SetOutput(engine::AudioOutput::Off); }

  static int Heard(FactoryRun& run, const char* clip) {
    return run.engine().Get<engine::AudioService>().audibleStarts(clip);
  }
  // Frames until `seconds`, checking after each that the cues keep within the mixer's voices
  // and that everything sounding sums under the mix's ceiling.
  static void RunCounting(FactoryRun& run, double seconds) {
    while (run.engine().time().frameTime < seconds - 1e-9) {
      run.Step();
      int sounding = 0;
      for (SoundCue* cue : run.engine().FindObjectsOfType<SoundCue>())
        for (engine::AudioSource* s : cue->gameObject().GetComponents<engine::AudioSource>())
          sounding += s->isPlaying();
      float peaks = 0;
      for (engine::AudioSource* s : run.engine().FindObjectsOfType<engine::AudioSource>())
        if (s->isPlaying()) peaks += s->clip->peak() * s->effectiveVolume();
      ASSERT_LE(sounding, SoundCue::kMaxSounding) << "at " << run.engine().time().frameTime << " s";
      ASSERT_LE(peaks,
                run.Object("/Canvas/AudioManager").GetComponent<MixBudget>()->ceiling + 1e-4f)
          << "at " << run.engine().time().frameTime << " s";
    }
  }
  static void Pay(FactoryRun& run, const std::string& zone, double seconds) {
    keys::Set(run.engine().prefs(), keys::kTotalMoney, 100000.0f);
    run.Object("/Player").transform().SetPosition(run.Object(zone).transform().position());
    RunCounting(run, run.engine().time().frameTime + seconds);
  }
};

TEST_F(FactorySoundTest, EachCueIsHeardWhereItBelongsAndNoneWhileMuted) {
  FactoryRun run;
  ASSERT_TRUE(run.engine().Get<engine::AudioService>().hasDevice())
      << "OpenAL's null driver did not open";
  run.UseScriptFile(kFirstLoopScript);
  RunCounting(run, 70);
  EXPECT_EQ(Heard(run, "Music"), 1) << "one loop from the first frame";
  EXPECT_EQ(Heard(run, "Ambience"), 1);
  EXPECT_EQ(Heard(run, "StartCue"), 1);
  EXPECT_EQ(Heard(run, "ResourcePickupCue"), 4) << "a column of four from the wood area";
  EXPECT_EQ(Heard(run, "StackCue"), 4);
  EXPECT_EQ(Heard(run, "UnloadCue"), 4);
  EXPECT_GE(Heard(run, "FootstepCue"), 30) << "about 36 m walked, a step a metre";
  EXPECT_GE(Heard(run, "ChargeTapCue"), 20) << "ten taps on each generator";
  EXPECT_GE(Heard(run, "CutCue"), 1);
  EXPECT_GE(Heard(run, "WeldCue"), 1);
  EXPECT_EQ(Heard(run, "PickupCue"), 1) << "the first dummy's big money";
  EXPECT_EQ(Heard(run, "PaymentCue"), 0);
  EXPECT_EQ(Heard(run, "UnlockCue"), 0);

  Pay(run, "/Set1/Arm2Zone", 12);
  EXPECT_GE(Heard(run, "PaymentCue"), 10) << "payment ticks, at most one each 0.05 s";
  EXPECT_EQ(Heard(run, "UnlockCue"), 1);
  run.Call("/UpgradeCanvas/Upgrades/Panel/Set1", "CanvasController", "PlayerSpeed");
  RunCounting(run, run.engine().time().frameTime + 0.5);
  EXPECT_EQ(Heard(run, "UpgradeCue"), 1);

  run.Call("/Canvas/Settings", "SettingUIScript", "audioToogle", "/Canvas/Settings/Panel/Sound");
  const int payments = Heard(run, "PaymentCue"), unlocks = Heard(run, "UnlockCue"),
            upgrades = Heard(run, "UpgradeCue"), clicks = Heard(run, "Click");
  Pay(run, "/Set1/Line/Arm3Zone", 12);
  run.Call("/UpgradeCanvas/Upgrades/Panel/Set1", "CanvasController", "PlayerSpeed");
  RunCounting(run, run.engine().time().frameTime + 0.5);
  EXPECT_EQ(Heard(run, "PaymentCue"), payments);
  EXPECT_EQ(Heard(run, "UnlockCue"), unlocks);
  EXPECT_EQ(Heard(run, "UpgradeCue"), upgrades);
  EXPECT_EQ(Heard(run, "Click"), clicks);
  int sources = 0;
  for (engine::AudioSource* s : run.engine().FindObjectsOfType<engine::AudioSource>())
    sources += s->mute;
  EXPECT_GT(sources, 7) << "the cues are muted with the click";
}

}  // namespace
}  // namespace game::test
