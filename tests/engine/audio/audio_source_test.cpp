// AudioSource state in engine time, without touching a sound device.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_service.h"
#include "engine/core/engine.h"

using namespace engine;

namespace {
// Checks what a source reports about itself while engine time moves on, with no sound device
// involved. The fixture switches audio output to Off before a test body runs and back to Auto
// afterwards, because that setting is static and would otherwise carry over into later tests in
// the process. A test gets a source from MakeSource, changes its fields or calls Play and Stop,
// moves time on with RunFor where the clock matters, and reads the state back.
class AudioSourceTest : public testing::Test {
 protected:
  void SetUp() override { AudioService::SetOutput(AudioOutput::Off); }
  void TearDown() override { AudioService::SetOutput(AudioOutput::Auto); }

  // A 0.1 s tone on a new source, configured while inactive so that OnEnable sees the fields.
  AudioSource& MakeSource(bool playOnAwake = false, bool active = true) {
    GameObject& o = engine.CreateObject("speaker");
    o.SetActive(false);
    auto& s = o.AddComponent<AudioSource>();
    s.clip = AssetRef<AudioClip>(AudioClip::Synthesize(AudioSynth::Tone, 440, 0.1f, 0.5f));
    s.playOnAwake = playOnAwake;
    o.SetActive(active);
    return s;
  }

  Engine engine;
};
}  // namespace

TEST_F(AudioSourceTest, PlayLastsTheClipAndRestartsFromTheBeginning) {
  AudioSource& s = MakeSource();
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  engine.RunFor(0.05);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.05f, 1e-4);
  s.Play();
  EXPECT_FLOAT_EQ(s.time(), 0);
  // Counted from the second Play, 0.12 s outlasts the 0.1 s clip, so the source must have ended by
  // itself.
  engine.RunFor(0.12);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(engine.Get<AudioService>().hasDevice(), false);
}

TEST_F(AudioSourceTest, PitchLoopMuteAndStop) {
  AudioSource& s = MakeSource();
  s.pitch = 2;  // twice as fast: over in 0.05 s
  s.Play();
  engine.RunFor(0.0667);
  EXPECT_FALSE(s.isPlaying());
  s.pitch = 1;
  s.loop = true;
  s.mute = true;  // muted sources keep playing
  s.Play();
  // Five times the clip's 0.1 s, so only looping can explain that the source still plays.
  engine.RunFor(0.5);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.effectiveVolume(), 0);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeAndDeactivation) {
  AudioSource& s = MakeSource(/*playOnAwake=*/true);
  EXPECT_TRUE(s.isPlaying());
  s.gameObject().SetActive(false);
  EXPECT_FALSE(s.isPlaying());
  s.Play();  // inactive: refused
  EXPECT_FALSE(s.isPlaying());
  s.gameObject().SetActive(true);  // plays again on activation
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, FindObjectsOfTypeFindsActiveSources) {
  AudioSource& a = MakeSource();
  MakeSource(false, /*active=*/false);
  AudioSource& c = MakeSource();
  // The comparison is exact: the inactive source created between the two must be missing, and the
  // order is that of creation.
  EXPECT_EQ(engine.FindObjectsOfType<AudioSource>(), (std::vector<AudioSource*>{&a, &c}));
}

TEST_F(AudioSourceTest, StatsCountPlays) {
  AudioSource& s = MakeSource();
  s.Play();
  // A restart without any time in between counts as a play of its own, hence 2 in the report.
  s.Play();
  std::vector<std::pair<std::string, double>> report;
  engine.Get<AudioService>().ReportStats(report);
  EXPECT_EQ(report,
            (std::vector<std::pair<std::string, double>>{{"audio.device", 0}, {"audio.plays", 2}}));
}
