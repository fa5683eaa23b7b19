// The game's mix as a player hears it, rendered offline through the audio path (`sim --mixdown`)
// and measured with sox: loud enough from the first second, never near clipping, and silent
// while the settings' sound switch is off.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/run_forgeline.h"

namespace {

using forgeline_test::RunForgeline;

const std::string kFirstLoop =
    std::string(FORGELINE_SOURCE_DIR) + "/scenes/fixtures/factory_first_loop.txt";

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("forgeline_mix_" + name)).string();
}

// sox's figure named `label` (e.g. "Pk lev dB") for `file` after `effects`; -200 for -inf.
double SoxStat(const std::string& file, const std::string& effects, const std::string& label) {
  const std::string cmd = "sox '" + file + "' -n " + effects + " stats 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  EXPECT_EQ(pclose(p), 0) << cmd << "\n" << out;
  const size_t at = out.find(label);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << label << " in:\n" << out;
    return 0;
  }
  const std::string value = out.substr(at + label.size(), out.find('\n', at) - at - label.size());
  return value.find("-inf") != std::string::npos ? -200 : std::stod(value);
}

// Integrated loudness, ungated (the mix never falls silent): ITU-R BS.1770's K-weighting (a 38 Hz
// high-pass and a +4 dB shelf from 1.7 kHz, here sox's biquads) on the mono mix.
double Loudness(const std::string& file, const std::string& trim = "") {
  return SoxStat(file, trim + " highpass -2 38 0.5q treble 4 1681 0.707q", "RMS lev dB") - 0.691;
}

TEST(SoundMix, TheFirstLoopSoundsNearTheTargetLoudnessWithHeadroom) {
  const std::string mix = TempPath("first_loop.wav");
  const auto r =
      RunForgeline("sim --fresh --quiet --seconds 70 --script " + kFirstLoop + " --mixdown " + mix);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_LE(SoxStat(mix, "", "Pk lev dB"), -1.0) << "peaks stay at or below -1 dBFS";
  const double lufs = Loudness(mix);
  EXPECT_GE(lufs, -17.5) << "about -16 LUFS integrated";
  EXPECT_LE(lufs, -14.5);
  EXPECT_GE(Loudness(mix, "trim 0 1"), -24) << "the first second is not silence";
  std::filesystem::remove(mix);
}

TEST(SoundMix, NothingSoundsWhileTheSoundSwitchIsOff) {
  const std::string script = TempPath("mute.txt"), mix = TempPath("muted.wav");
  std::ofstream(script) << "at 0.5 call /Canvas/Settings SettingUIScript audioToogle "
                           "/Canvas/Settings/Panel/Sound\n"
                           "at 1.0 tap 540 960\n"
                           "at 1.6 joystick -0.7682 -0.6402\n";
  const auto r =
      RunForgeline("sim --fresh --quiet --seconds 6 --script " + script + " --mixdown " + mix);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_LE(SoxStat(mix, "trim 0 0.4", "Pk lev dB"), -3) << "music before the switch";
  EXPECT_GT(SoxStat(mix, "trim 0 0.4", "Pk lev dB"), -30);
  EXPECT_EQ(SoxStat(mix, "trim 0.6", "Pk lev dB"), -200)
      << "music, ambience, the start and the footsteps are all muted";
  std::filesystem::remove(script);
  std::filesystem::remove(mix);
}

TEST(SoundMix, AMixThatCannotBeWrittenFailsTheRun) {
  const auto r = RunForgeline("sim --fresh --quiet --seconds 1 --mixdown /dev/full");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("could not write the mix"), std::string::npos) << r.out;
}

}  // namespace
