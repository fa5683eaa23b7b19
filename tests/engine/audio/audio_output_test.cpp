// What actually reaches OpenAL Soft, checked in child processes (the library reads its
// environment once): the click in the wave writer's samples, silence when muted, and a quiet
// terminal when there is no device at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/wav.h"
#include "engine/core/engine.h"

using namespace engine;
using namespace audio_test;

namespace {

const char* kChildMode = "FORGELINE_AUDIO_TEST_CHILD";
// Everything that steers OpenAL or our output choice is dropped from a child's environment.
const std::vector<std::string> kAudioVariables = {"ALSOFT_", "FORGELINE_AUDIO"};

// The body of a child run: one click on a source, then a clean shutdown (the wave writer
// finishes its file when the device closes).
void PlayClickAndShutDown(bool muted, bool secondEngine) {
  alarm(20);  // a hung device must not hang the test run
  {
    Engine e;
    GameObject& o = e.CreateObject("speaker");
    auto& s = o.AddComponent<AudioSource>();
    s.clip = AssetRef<AudioClip>(AudioClip::Synthesize(AudioSynth::Click, 2000, 0.05f, 0.5f));
    s.mute = muted;
    s.Play();
    e.Step();  // the source reaches the device at the end of the frame
    std::cout << "has-device=" << e.Get<AudioService>().hasDevice() << "\n";
    e.Get<AudioService>().WaitForSilence(3);
  }
  if (secondEngine) {
    Engine again;  // a second engine in the same process says nothing new
    again.CreateObject("speaker").AddComponent<AudioSource>();
    again.Step();
  }
}

std::string WaveConfig(const std::filesystem::path& dir, const std::filesystem::path& wav) {
  std::filesystem::path conf = dir / "wave.conf";
  std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << wav.string() << "\n";
  return conf.string();
}

struct Peaks {
  float peak = 0;
  int crossings = 0;  // sign changes in the 10 ms after the onset, channel 0
};

Peaks Analyse(const PcmData& pcm) {
  Peaks p;
  size_t onset = pcm.frames();
  for (size_t f = 0; f < pcm.frames(); ++f) {
    float v = std::fabs(pcm.samples[f * pcm.channels]);
    p.peak = std::max(p.peak, v);
    if (onset == pcm.frames() && v > 0.05f) onset = f;
  }
  const size_t window = static_cast<size_t>(pcm.sampleRate / 100);
  for (size_t f = onset + 1; f < std::min(pcm.frames(), onset + window); ++f)
    p.crossings += (pcm.samples[(f - 1) * pcm.channels] < 0) != (pcm.samples[f * pcm.channels] < 0);
  return p;
}

}  // namespace

// Child entry points: skipped unless started by the tests below.
TEST(AudioChild, PlayClick) {
  const char* mode = std::getenv(kChildMode);
  if (!mode) GTEST_SKIP() << "runs only as a child of AudioOutputTest";
  PlayClickAndShutDown(std::string(mode) == "muted", std::string(mode) == "twice");
}

TEST(AudioOutputTest, ClickReachesTheWaveWriterAndMuteSilencesIt) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::path(testing::TempDir()) / ("forgeline_wave_" + std::to_string(getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* mode;
    bool audible;
  } cases[] = {{"audible", true}, {"muted", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const fs::path wav = dir / (std::string(c.mode) + ".wav");
    ChildResult r = RunTestInChild("AudioChild.PlayClick", kAudioVariables,
                                   {{"ALSOFT_CONF", WaveConfig(dir, wav)}, {kChildMode, c.mode}});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ASSERT_NE(r.out.find("has-device=1"), std::string::npos) << r.out;
    PcmData pcm;
    ASSERT_EQ(ReadWavFile(wav.string(), pcm), "");
    ASSERT_GT(pcm.frames(),
              static_cast<size_t>(pcm.sampleRate / 20));  // at least the click's 50 ms
    Peaks p = Analyse(pcm);
    if (c.audible) {
      // A centred sound keeps its loudness in stereo: each channel at -3 dB of the mono mix.
      EXPECT_NEAR(p.peak, 0.5f / std::sqrt(2.0f), 0.03f);
      // 2 kHz: 40 sign changes in 10 ms at whatever rate the writer mixes.
      EXPECT_NEAR(p.crossings, 40, 3);
    } else {
      EXPECT_LT(p.peak, 1e-4f);
    }
  }
  fs::remove_all(dir);
}

TEST(AudioOutputTest, NoDeviceRunsQuietlyAndSaysSoOnce) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::path(testing::TempDir()) / ("forgeline_nodev_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path noFile = dir / "no_output.conf";
  std::ofstream(noFile) << "[general]\ndrivers=wave\n";  // the wave writer without a file fails
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> env;
    bool mustBeSilent;  // false: this machine may have a real device
  } cases[] = {
      {"this machine's defaults", {}, false},
      {"no usable driver", {{"ALSOFT_CONF", noFile.string()}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto env = c.env;
    env.emplace_back(kChildMode, "twice");
    ChildResult r = RunTestInChild("AudioChild.PlayClick", kAudioVariables, env);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const bool silent = r.out.find("has-device=0") != std::string::npos;
    if (c.mustBeSilent) {
      EXPECT_TRUE(silent);
    }
    EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("AL lib"), std::string::npos) << r.err;
    std::istringstream lines(r.err);
    std::vector<std::string> audioLines;
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) audioLines.push_back(line);
    if (silent) {
      ASSERT_EQ(audioLines.size(), 1u) << r.err;
      EXPECT_NE(audioLines[0].find("runs silent"), std::string::npos) << r.err;
    } else {
      EXPECT_TRUE(audioLines.empty()) << r.err;
    }
  }
  fs::remove_all(dir);
}
