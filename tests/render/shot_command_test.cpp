// `forgeline shot` and `forgeline play` as a player meets them: a PNG of the given size, the
// same picture for the same seed and script, one clear error for bad values or no display.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/run_forgeline.h"

namespace {

using forgeline_test::Result;
using forgeline_test::RunForgeline;

std::string Showcase() {
  return std::string("--scene ") + FORGELINE_SOURCE_DIR +
         "/tests/render/fixtures/showcase.json --fresh";
}

// Per process: several checkouts may run this suite at once on one machine.
std::string Temp(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("forgeline_shot_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

std::vector<unsigned char> ReadFile(const std::string& path) {
  // Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
  // vector, not an error, so callers have to check for that.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ShotCommand, WritesAPngOfTheRequestedSize) {
  const std::string png = Temp("size.png");
  std::filesystem::remove(png);
  const Result r = RunForgeline("shot " + png + " " + Showcase() + " --seconds 0.5 --size 270x480");
  ASSERT_EQ(r.code, 0) << r.out;
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels fixes the pixel stride at 4 bytes whatever the PNG holds. The buffer
  // belongs to stb_image and is released with stbi_image_free.
  unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
  EXPECT_EQ(w, 270);
  EXPECT_EQ(h, 480);
  // The money panel at the top centre is a dark pill over the sky.
  const unsigned char* top = pixels + (static_cast<size_t>(27) * w + 85) * 4;
  EXPECT_LT(top[0], 90);
  stbi_image_free(pixels);
  std::filesystem::remove(png);
}

TEST(ShotCommand, SameSeedAndScriptGiveTheSamePicture) {
  const std::string script = Temp("steer.txt");
  std::ofstream(script) << "at 0.1 joystick 1 0\nat 0.4 press 135 100\nat 0.6 release\n";
  const std::string a = Temp("a.png"), b = Temp("b.png");
  const std::string common =
      Showcase() + " --seed 7 --seconds 0.8 --size 135x240 --script " + script;
  ASSERT_EQ(RunForgeline("shot " + a + " " + common).code, 0);
  ASSERT_EQ(RunForgeline("shot " + b + " " + common).code, 0);
  const auto bytesA = ReadFile(a);
  EXPECT_FALSE(bytesA.empty());
  EXPECT_EQ(bytesA, ReadFile(b));
  for (const auto& f : {a, b, script}) std::filesystem::remove(f);
}

TEST(ShotCommand, BadValuesGiveOneClearErrorAndWriteNothing) {
  const std::string png = Temp("bad.png");
  std::filesystem::remove(png);
  struct Case {
    std::string args, mentions;
  };
  // The sizes cover a malformed value and a well-formed one that is refused, and the seconds a
  // negative number and a word. The last two are paths that cannot be written: a missing folder,
  // and a directory where a file name is needed.
  const Case cases[] = {
      {"shot " + png + " --size 540by960", "WIDTHxHEIGHT"},
      {"shot " + png + " --size 20000x100", "WIDTHxHEIGHT"},
      {"shot " + png + " --seconds -1", "seconds"},
      {"shot " + png + " --seconds lots", "seconds"},
      {"shot /no/such/folder/x.png", "does not exist"},
      {"shot " + std::filesystem::temp_directory_path().string(), "file name"},
  };
  for (const Case& c : cases) {
    const Result r = RunForgeline(c.args);
    EXPECT_NE(r.code, 0) << c.args;
    EXPECT_NE(r.out.find(c.mentions), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_FALSE(std::filesystem::exists(png)) << c.args;
  }
}

TEST(PlayCommand, WithoutADisplayFailsAtOnceInOneLine) {
  // Both display variables are removed for the child, so the failure also occurs on a desktop
  // machine. The one line printed must point to the headless command.
  const Result r = RunForgeline("play --fresh", "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("forgeline sim"), std::string::npos) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

TEST(PlayCommand, RunsAndClosesOnAWindow) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display (runs under xvfb-run)";
  // The exit time ends the window's loop by itself, so the test needs nobody to close it.
  const Result r = RunForgeline("play " + Showcase() + " --exit-after 1 --size 270x480");
  EXPECT_EQ(r.code, 0) << r.out;
}

// The window's own loop with --record: it names its screen, and the headless runner takes the
// script it wrote.
TEST(PlayCommand, RecordsAScriptThatSimPlays) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display (runs under xvfb-run)";
  const std::string script = (std::filesystem::temp_directory_path() /
                              ("forgeline_play_record_" + std::to_string(getpid()) + ".txt"))
                                 .string();
  std::filesystem::remove(script);
  const Result r = RunForgeline("play --fresh --exit-after 1 --size 270x480 --record " + script);
  ASSERT_EQ(r.code, 0) << r.out;
  std::ifstream in(script);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("screen 270 480"), std::string::npos) << text;
  const Result replay = RunForgeline("sim --fresh --quiet --seconds 1 --script " + script);
  EXPECT_EQ(replay.code, 0) << replay.out;
}

// A script that names a portrait screen: start, then drag the floating joystick down and left.
std::string PortraitWalk() {
  const std::string script = Temp("portrait_walk.txt");
  std::ofstream out(script);
  out << "at 0 screen 270 480\nat 1 tap 135 240\nat 1.5 press 135 130\n";
  for (int i = 1; i <= 20; ++i)
    out << "at " << 1.5 + 0.05 * i << " move " << 135 - 3 * i << " " << 130 - 2 * i << "\n";
  out << "at 2.6 release\n";
  return script;
}

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// A script that fixes its screen is shown whole in a picture of another shape, with bars.
TEST(ShotCommand, AScriptsScreenIsShownLetterboxed) {
  const std::string script = PortraitWalk(), png = Temp("boxed.png");
  const Result r =
      RunForgeline("shot " + png + " --fresh --seconds 0.5 --size 160x90 --script " + script);
  ASSERT_EQ(r.code, 0) << r.out;
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
  ASSERT_EQ(w, 160);
  auto luma = [&](int x, int y) {
    const unsigned char* p = pixels + (static_cast<size_t>(y) * w + x) * 4;
    return p[0] + p[1] + p[2];
  };
  // A 270 x 480 screen in 160 x 90: a 51 x 90 box from x = 54.
  for (int y : {0, 45, 89}) {
    EXPECT_EQ(luma(10, y), 0) << "the left bar at row " << y;
    EXPECT_EQ(luma(150, y), 0) << "the right bar at row " << y;
    EXPECT_GT(luma(80, y), 60) << "the game at row " << y;
  }
  stbi_image_free(pixels);
  for (const auto& f : {png, script}) std::filesystem::remove(f);
}

// `play --script` in a landscape window replays a portrait session: the game keeps the
// script's screen, so it ends where `sim` ends.
TEST(PlayCommand, ReplaysAPortraitScriptInALandscapeWindowAsSimDoes) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display (runs under xvfb-run)";
  const std::string script = PortraitWalk(), window = Temp("window.json"),
                    headless = Temp("headless.json");
  const Result played = RunForgeline("play --fresh --size 480x270 --exit-after 3 --script " +
                                     script + " --dump " + window);
  ASSERT_EQ(played.code, 0) << played.out;
  const Result simulated =
      RunForgeline("sim --fresh --quiet --seconds 3 --script " + script + " --dump " + headless);
  ASSERT_EQ(simulated.code, 0) << simulated.out;
  const nlohmann::json a = ReadJson(window), b = ReadJson(headless);
  ASSERT_TRUE(a.is_object() && b.is_object());
  EXPECT_EQ(a["frame"], b["frame"]);
  EXPECT_EQ(a["prefs"], b["prefs"]);
  const nlohmann::json* player = nullptr;
  for (const auto& o : a["objects"])
    if (o["path"] == "/Player") player = &o;
  ASSERT_NE(player, nullptr);
  EXPECT_NE((*player)["position"], nlohmann::json::array({0.0, 0.0, 0.0})) << "the drag walked";
  EXPECT_TRUE(a["objects"] == b["objects"]) << "the window's replay differs from sim's";
  for (const auto& f : {script, window, headless}) std::filesystem::remove(f);
}

}  // namespace
