// `play --record` without a display: the window's events go through the play input layer with
// a recorder, on the fixed frame clock the recording window runs; the script it writes, played
// by `forgeline sim` or by `play --script` in a window of another shape, ends in the same state
// dump as the session that was recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "app/input_recorder.h"
#include "app/play_input.h"
#include "app/session.h"
#include "engine/audio/audio_service.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/scene/state_dump.h"
#include "tests/app/autoplay/run_forgeline.h"

namespace {

using Kind = render::WindowEvent::Kind;

// Seven seconds of the frame clock.
constexpr int kFrames = 420;

render::WindowEvent Mouse(Kind kind, engine::Vec2 at,
                          render::MouseButton b = render::MouseButton::Left) {
  render::WindowEvent e{kind};
  e.button = b;
  e.position = at;
  return e;
}

render::WindowEvent KeyEvent(Kind kind, render::Key k) {
  render::WindowEvent e{kind};
  e.key = k;
  return e;
}

// Records a window session of 420 frames at 540 x 960 into `script`; its dump at the end.
nlohmann::json RecordSession(const app::SessionOptions& options, const std::string& script) {
  // The game's screens are one per process (UIAnimationManager::Instance): one session at a time.
  app::Session session(options);
  engine::Engine& e = session.engine();
  // A half-size window: the script names its screen, so the replay sees the same pixels.
  e.Get<engine::Input>().SetScreenSize(540, 960);
  app::PlayInput input(e, {});
  app::InputRecorder recorder(script, "test session");
  input.Record(&recorder);

  // Frame by frame: the events of that frame, then the frame. Tap start, drag the joystick
  // towards the wood area, let go, walk with the keys, a second finger taps, the window loses
  // focus while a drag is held.
  std::map<int, std::vector<render::WindowEvent>> at;
  at[60] = {Mouse(Kind::MouseDown, {270, 480})};
  at[62] = {Mouse(Kind::MouseUp, {270, 480})};
  at[100] = {Mouse(Kind::MouseDown, {270, 260})};
  for (int f = 101; f < 130; ++f)
    at[f] = {Mouse(Kind::MouseMove, {270 - 3.0f * (f - 100), 260 - 2.5f * (f - 100)})};
  at[170] = {Mouse(Kind::MouseUp, {180, 185})};
  at[200] = {KeyEvent(Kind::KeyDown, render::Key::D)};
  at[230] = {KeyEvent(Kind::KeyDown, render::Key::W)};
  at[260] = {KeyEvent(Kind::KeyUp, render::Key::D), KeyEvent(Kind::KeyUp, render::Key::W)};
  at[280] = {Mouse(Kind::MouseDown, {300, 300}),
             Mouse(Kind::MouseDown, {100, 100}, render::MouseButton::Right)};
  at[281] = {Mouse(Kind::MouseUp, {100, 100}, render::MouseButton::Right)};
  at[285] = {Mouse(Kind::MouseMove, {360, 330})};
  at[300] = {render::WindowEvent{Kind::FocusLost}};
  for (int f = 1; f <= kFrames; ++f) {
    for (const render::WindowEvent& ev : at[f]) input.Handle(ev, false);
    input.Flush();
    session.Step();
  }
  EXPECT_TRUE(recorder.Finish());
  return engine::DumpState(e);
}

// `play --script` without a display: the window's loop on the frame clock, `window` pixels.
nlohmann::json ReplayInAWindow(app::SessionOptions options, const std::string& script,
                               int windowWidth, int windowHeight) {
  options.script = script;
  options.scriptFixesScreen = true;
  app::Session session(options);
  EXPECT_TRUE(session.screenFixed());
  app::PlayInput window(session.engine(), {});
  window.SetWindow(windowWidth, windowHeight, session.screenFixed());
  for (int f = 1; f <= kFrames; ++f) {
    window.Flush();
    session.Step();
  }
  EXPECT_EQ(session.engine().Get<engine::Input>().screenSize(), engine::Vec2(540, 960));
  return engine::DumpState(session.engine());
}

TEST(PlayRecord, RecordedWindowSessionReplaysToTheSameDumpHeadlessAndAtAnotherShape) {
  engine::AudioService::SetOutput(engine::AudioOutput::Off);
  const std::string dir = autoplay_test::TempDir("record");
  const std::string script = dir + "/session.txt";
  app::SessionOptions options;
  options.fresh = true;
  options.seed = 3;
  const nlohmann::json recorded = RecordSession(options, script);

  const std::string replayDump = dir + "/replay.json";
  const auto r = autoplay_test::RunForgeline("sim --fresh --seed 3 --quiet --script " + script +
                                             " --seconds 7 --dump " + replayDump);
  ASSERT_EQ(r.code, 0) << r.out;
  const nlohmann::json replayed = autoplay_test::ReadJson(replayDump);
  ASSERT_EQ(recorded["frame"], replayed["frame"]);
  EXPECT_EQ(recorded["prefs"], replayed["prefs"]);
  // The walk moved the player: the replay had something to reproduce.
  const nlohmann::json* player = nullptr;
  for (const auto& o : recorded["objects"])
    if (o["path"] == "/Player") player = &o;
  ASSERT_NE(player, nullptr);
  EXPECT_NE((*player)["position"], nlohmann::json::array({0.0, 0.0, 0.0}));
  EXPECT_TRUE(recorded["objects"] == replayed["objects"]) << "the replayed scene differs";

  // `play --script` in a landscape window: the script's screen is the game's, shown
  // letterboxed, on the same frame clock.
  const nlohmann::json inWindow = ReplayInAWindow(options, script, 1920, 1080);
  EXPECT_EQ(recorded["prefs"], inWindow["prefs"]);
  EXPECT_TRUE(recorded["objects"] == inWindow["objects"])
      << "the replay in a window of another shape differs";
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
