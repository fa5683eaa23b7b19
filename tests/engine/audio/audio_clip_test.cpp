// AudioClip: synthesis, WAV import next to the scene file, and refused settings.
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/asset_library.h"
#include "engine/core/engine.h"
#include "wav_bytes.h"

using namespace engine;
using namespace audio_test;

namespace {
// Largest absolute sample in [from, to). The end is clamped to the sample count, and an empty
// range gives 0.
int Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i)
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  return peak;
}
}  // namespace

TEST(AudioClipTest, ClickIsADecayingSineOfTheGivenLength) {
  auto click = AudioClip::Synthesize(AudioSynth::Click, 2000, 0.05f, 0.5f);
  ASSERT_NE(click, nullptr);
  // 0.05 s at 44100 samples per second.
  ASSERT_EQ(click->samples().size(), 2205u);
  // Amplitude 0.5 of full scale is about 16384. The first 100 samples hold some four and a half
  // cycles of 2 kHz, enough to reach the peak before the decay takes much off.
  EXPECT_NEAR(Peak(click->samples(), 0, 100), 16384, 600);
  EXPECT_LT(Peak(click->samples(), 2000, 2205), 200);
  int crossings = 0;  // 2 kHz over 10 ms: 40 sign changes
  for (size_t i = 1; i < 441; ++i)
    crossings += (click->samples()[i - 1] < 0) != (click->samples()[i] < 0);
  EXPECT_NEAR(crossings, 40, 2);
}

// A blip glides from its frequency to its end frequency, never peaks above its amplitude (noise
// included), fades to silence, and renders the same samples every time.
TEST(AudioClipTest, BlipGlidesStaysUnderItsPeakAndRepeatsExactly) {
  // An end frequency of 0 is accepted while 5 is refused. NAN has its own row because it compares
  // false with everything, so a plain range test could let it through.
  struct Case {
    float from, to, noise;
    const char* reason;  // empty: valid
  } cases[] = {
      {400, 1600, 0, ""},          {1800, 500, 0.7f, ""},     {3000, 0, 1, ""},
      {400, 5, 0, "endFrequency"}, {400, 800, 1.5f, "noise"}, {400, 800, NAN, "noise"},
  };
  for (const Case& c : cases) {
    // Builds the clip from scratch on each call, so a second call can show that the noise repeats
    // too. OnLoaded renders the samples and returns the error, empty on success.
    auto make = [&] {
      auto clip = std::make_shared<AudioClip>();
      clip->synth = AudioSynth::Blip;
      clip->frequency = c.from;
      clip->endFrequency = c.to;
      clip->noise = c.noise;
      clip->duration = 0.2f;
      clip->amplitude = 0.25f;
      return std::make_pair(clip, clip->OnLoaded());
    };
    auto [clip, error] = make();
    SCOPED_TRACE(c.from);
    if (*c.reason) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
      continue;
    }
    ASSERT_EQ(error, "");
    const auto& s = clip->samples();
    ASSERT_EQ(s.size(), 8820u);
    // 0.25 of full scale is 8191.75; the extra 1 allows for rounding.
    EXPECT_LE(Peak(s, 0, s.size()), 0.25f * 32767 + 1);
    EXPECT_GT(Peak(s, 0, 2000), 0.1f * 32767);
    EXPECT_LT(Peak(s, 8700, s.size()), 100) << "fades out";
    EXPECT_EQ(make().first->samples(), s);
    // Noise adds sign changes of its own, so the glide is measured only on a clip without it.
    if (c.noise == 0) {
      // Counts sign changes over 441 samples, which is 10 ms. The later window starts at 8000 and
      // ends before the 8820 samples run out.
      auto crossings = [&](size_t from) {
        int n = 0;
        for (size_t i = from + 1; i < from + 441; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
        return n;
      };
      EXPECT_EQ(crossings(0) < crossings(8000), c.to > c.from) << "the pitch glides the right way";
    }
  }
}

TEST(AudioClipTest, BadSettingsAreRefused) {
  struct Case {
    AudioSynth synth;
    float frequency, duration, amplitude;
    const char* reason;
  } cases[] = {
      {AudioSynth::Click, 5, 0.05f, 0.5f, "frequency"},
      {AudioSynth::Tone, 440, 0, 0.5f, "duration"},
      {AudioSynth::Tone, 440, 60, 0.5f, "duration"},
      {AudioSynth::Click, 440, 0.1f, 1.5f, "amplitude"},
      {AudioSynth::Click, NAN, 0.1f, 0.5f, "frequency"},
      {AudioSynth::None, 440, 0.1f, 0.5f, "either a synth or a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::string error;
    // A refused setting gives a null clip and puts the reason in error.
    EXPECT_EQ(AudioClip::Synthesize(c.synth, c.frequency, c.duration, c.amplitude, &error),
              nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // Checked through OnLoaded directly, since Synthesize has no argument for a file. Setting two
  // sources is refused, just as setting none is in the last row above.
  AudioClip both;
  both.synth = AudioSynth::Click;
  both.file = "a.wav";
  EXPECT_NE(both.OnLoaded().find("not both"), std::string::npos);
}

TEST(AudioClipTest, WavFileIsReadNextToItsSceneFileMixedAndResampled) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / "forgeline_clip_test";
  fs::create_directories(dir / "sounds");
  // 22050 Hz stereo: left +0.5, right -0.25 -> mono +0.125 at twice the frame count.
  std::vector<int16_t> frames;
  // Averaging the channels gives (16384 - 8192) / 2 = 4096, and 1000 frames at 22050 Hz become
  // 2000 at 44100 Hz. A constant signal keeps that value when resampled.
  for (int i = 0; i < 1000; ++i) frames.insert(frames.end(), {16384, -8192});
  auto bytes = WavBytes({.channels = 2, .rate = 22050}, Pcm16(frames));
  std::ofstream(dir / "sounds" / "hit.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  std::ofstream(dir / "sounds" / "junk.wav") << "not a wave";
  struct Case {
    const char* file;
    const char* reason;  // empty: loads
  } cases[] = {{"sounds/hit.wav", ""},
               {"sounds/junk.wav", "not a RIFF"},
               {"sounds/none.wav", "no file"},
               {"../hit.wav", "'..'"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Engine e;
    auto clip = std::make_shared<AudioClip>();
    clip->name = "hit";
    clip->file = c.file;
    // Adding the clip with its scene's path comes before OnLoaded, because the relative file name
    // is resolved against that folder. The scene file itself is never written; only its path
    // counts.
    e.Get<AssetLibrary>().Add("clips", clip, (dir / "scene.json").string());
    std::string error = clip->OnLoaded();
    if (*c.reason) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
      continue;
    }
    ASSERT_EQ(error, "");
    EXPECT_EQ(clip->samples().size(), 2000u);
    // Sample 100 lies away from both ends, and the tolerance of 2 covers rounding in the mix and
    // the resampling.
    EXPECT_NEAR(clip->samples()[100], 4096, 2);
    EXPECT_NEAR(clip->length(), 2000.0f / 44100, 1e-6);
  }
}
