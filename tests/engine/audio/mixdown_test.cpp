// The offline mix: what the sources play, placed at engine time, summed; read back from its file.
#include "engine/audio/mixdown.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/wav.h"
#include "engine/core/engine.h"

using namespace engine;

namespace {

// Records sources into a WAV file while the engine runs and measures loudness in chosen stretches
// of the result. SetUp turns the device output off and starts the mixdown before the first frame,
// so a position in the file equals engine time. A test then plays sources and advances the engine,
// and Finish closes the mix before reading it back. PeakBetween turns the samples into the figures
// that are compared.
class MixdownTest : public testing::Test {
 protected:
  void SetUp() override {
    AudioService::SetOutput(AudioOutput::Off);
    ASSERT_EQ(audio().StartMixdown(path_), "");
  }
  void TearDown() override {
    AudioService::SetOutput(AudioOutput::Auto);
    std::remove(path_.c_str());
  }
  AudioService& audio() { return engine_.Get<AudioService>(); }

  // A steady 600 Hz tone (whole cycles in a 60 Hz frame) of `seconds` at `amplitude` on a new
  // source that waits for Play.
  AudioSource& MakeSource(float seconds, float amplitude) {
    GameObject& o = engine_.CreateObject("speaker");
    o.SetActive(false);
    auto& s = o.AddComponent<AudioSource>();
    s.clip = AssetRef<AudioClip>(AudioClip::Synthesize(AudioSynth::Tone, 600, seconds, amplitude));
    s.playOnAwake = false;
    o.SetActive(true);
    return s;
  }
  PcmData Finish() {
    EXPECT_EQ(audio().FinishMixdown(), "");
    PcmData pcm;
    EXPECT_EQ(ReadWavFile(path_, pcm), "");
    return pcm;
  }
  // Takes the largest absolute sample from `from` up to but not including `to`, in seconds. The
  // index counts frames and samples alike, which holds only for a mono file. The end is clamped to
  // the file's length, and a range without samples gives 0.
  static float PeakBetween(const PcmData& pcm, double from, double to) {
    float peak = 0;
    for (size_t i = static_cast<size_t>(from * pcm.sampleRate);
         i < std::min(pcm.frames(), static_cast<size_t>(to * pcm.sampleRate)); ++i)
      peak = std::max(peak, std::fabs(pcm.samples[i]));
    return peak;
  }

  Engine engine_;
  // One file per test and process: ctest runs the tests of this suite side by side.
  std::string path_ = testing::TempDir() + "mixdown_" +
                      testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                      std::to_string(getpid()) + ".wav";
};

// Clip a sounds from 0.1 to 0.3 s and b from 0.2 to 0.4 s. The measured windows keep about 0.01 s
// away from these edges, so that a start or an end does not fall inside them.
TEST_F(MixdownTest, SourcesSoundFromTheirStartForTheirLengthAndSum) {
  AudioSource& a = MakeSource(0.2f, 0.3f);
  AudioSource& b = MakeSource(0.2f, 0.2f);
  engine_.RunFor(0.1);
  a.Play();
  engine_.RunFor(0.1);
  b.Play();  // overlaps a's second half
  engine_.RunFor(0.4);
  const PcmData pcm = Finish();
  EXPECT_EQ(pcm.channels, 1);
  EXPECT_EQ(pcm.sampleRate, kAudioSampleRate);
  EXPECT_NEAR(static_cast<double>(pcm.frames()) / kAudioSampleRate, 0.6, 1.0 / 60);
  EXPECT_EQ(PeakBetween(pcm, 0, 0.095), 0) << "nothing before the first Play";
  EXPECT_NEAR(PeakBetween(pcm, 0.11, 0.19), 0.3f, 0.01f);
  // b starts 0.1 s after a, which is 60 whole cycles at 600 Hz, so the peaks coincide and 0.3 +
  // 0.2 gives 0.5.
  EXPECT_NEAR(PeakBetween(pcm, 0.21, 0.29), 0.5f, 0.02f) << "the two tones in phase add up";
  EXPECT_NEAR(PeakBetween(pcm, 0.31, 0.39), 0.2f, 0.01f);
  EXPECT_EQ(PeakBetween(pcm, 0.41, 0.6), 0) << "both clips ended";
}

// One source passes through three phases: looping until 0.3 s, muted until 0.5 s, then played once
// at double pitch until 0.55 s. Amplitude 0.5 at volume 0.5 gives the expected peak of 0.25.
TEST_F(MixdownTest, VolumeMutePitchAndLoopShapeTheMix) {
  AudioSource& s = MakeSource(0.1f, 0.5f);
  s.volume = 0.5f;
  s.loop = true;
  s.Play();
  engine_.RunFor(0.3);
  s.mute = true;
  engine_.RunFor(0.2);
  s.mute = false;
  s.loop = false;
  s.pitch = 2;  // the 0.1 s clip lasts 0.05 s
  s.Play();
  engine_.RunFor(0.2);
  const PcmData pcm = Finish();
  EXPECT_NEAR(PeakBetween(pcm, 0.02, 0.28), 0.25f, 0.01f) << "looped at half volume";
  EXPECT_EQ(PeakBetween(pcm, 0.32, 0.49), 0) << "muted";
  EXPECT_NEAR(PeakBetween(pcm, 0.51, 0.545), 0.25f, 0.01f);
  EXPECT_EQ(PeakBetween(pcm, 0.57, 0.7), 0) << "over after half the clip's length";
}

TEST_F(MixdownTest, AFileThatCannotBeWrittenIsAnError) {
  EXPECT_NE(audio().StartMixdown("/nonexistent-folder/mix.wav"), "");
  std::string error;
  // /dev/full can be opened but refuses writes for lack of space, so construction succeeds and the
  // error has to surface by Finish.
  Mixdown full("/dev/full", error);
  ASSERT_EQ(error, "");
  AudioSource& s = MakeSource(0.5f, 0.5f);
  s.Play();
  engine_.RunFor(0.5);
  // This Mixdown is separate from the one the service started in SetUp, so the test hands it the
  // source and the frame time itself.
  full.Advance({&s}, engine_.time().frameTime);
  EXPECT_NE(full.Finish(), "") << "a full medium must not pass for a written mix";
}

}  // namespace
