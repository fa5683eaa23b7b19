// The four screens on the screens fixture: every entry and exit table checked frame by frame,
// the start button's level start, the win and lose screens' opening and their hand-over to the
// exit overlay, the level event that each button fires, and the reload that follows.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/tween/tween_service.h"
#include "game/ui/ui_animation_manager.h"
#include "tests/game/ui/event_probe.h"
#include "tests/game/ui/screens_scene.h"

namespace game::test {
namespace {

using engine::Ease;

constexpr const char* kStart = "/Canvas/StartScreen";
constexpr const char* kInGame = "/Canvas/InGameScreen";
constexpr const char* kWin = "/Canvas/WinScreen";
constexpr const char* kLose = "/Canvas/LoseScreen";

class ScreensTest : public ScreensScene {
 protected:
  // The end screens keep their elements in a container that shrinks to fit a short window; the
  // start screen its banner, prompt and their target in one that moves aside in landscape.
  std::string At(const char* screen, const char* element) {
    const std::string s(screen), e(element);
    if (s == kWin || s == kLose) return s + "/Content/" + e;
    if (s == kStart && (e == "Incremental" || e == "TapToStart" || e == "IncrementalTarget"))
      return s + "/Prompt/" + e;
    return s + "/" + e;
  }
  // A fly-in track of one axis: from the target's place back to the element's own.
  Track FlyInY(const char* screen, const char* element, const char* target, float duration,
               float delay, Ease ease) {
    return {std::string(element) + " fly-in",
            PosY(At(screen, element)),
            Designed(At(screen, target)).position.y,
            Designed(At(screen, element)).position.y,
            duration,
            delay,
            ease};
  }
  Track GrowOf(const char* screen, const char* element, float duration, float delay, Ease ease) {
    return {std::string(element) + " grow",
            ScaleX(At(screen, element)),
            0,
            Designed(At(screen, element)).scale,
            duration,
            delay,
            ease};
  }
  Track FadeInOf(const std::string& path, float duration, float delay) {
    return {path + " fade-in",   Alpha(path), 0, Designed(path).alpha, duration, delay,
            engine::kDefaultEase};
  }
  UIAnimationManager& UI() { return *UIAnimationManager::Instance(); }

  // Opens the win or lose screen from the in-game screen once the start screen has left.
  void OpenEndScreen(bool win) {
    RunFor(1.0);
    UI().LevelWinLoseScreenOpen(win);
  }
};

TEST_F(ScreensTest, StartScreenEntryFollowsItsTable) {
  Designed(kStart);
  Launch();  // first run: the start screen opens in frame 1
  const double started = Now() - kFrame;
  ExpectTracks(
      {
          {"incremental scale", ScaleX(At(kStart, "Incremental")), 0, 1, 0.4f, 0.1f, Ease::OutBack},
          FlyInY(kStart, "Incremental", "IncrementalTarget", 0.4f, 0.2f, Ease::OutBack),
          FlyInY(kStart, "TapToStart", "IncrementalTarget", 0.2f, 0.4f, Ease::OutBack),
          {"options fly-in", PosX(At(kStart, "Options")),
           Designed(At(kStart, "OptionsTarget")).position.x,
           Designed(At(kStart, "Options")).position.x, 0.2f, 0.6f, Ease::OutBack},
          {"start button scale", ScaleX(At(kStart, "StartButton")), 0, 1, 0.01f, 0.6f, Ease::Flash},
      },
      started, 1.0);
  // The incremental panel stays on show when its grow ends.
  EXPECT_TRUE(Active(At(kStart, "Incremental")));
  EXPECT_TRUE(Active(At(kStart, "StartButton")));
}

TEST_F(ScreensTest, InGameScreenEntryBouncesBothBadgesIn) {
  Designed(kInGame);
  Launch();
  ExpectTracks({FlyInY(kInGame, "LevelImage", "LevelTarget", 0.4f, 0.3f, Ease::OutBounce),
                FlyInY(kInGame, "MoneyImage", "MoneyTarget", 0.4f, 0.3f, Ease::OutBounce)},
               Now() - kFrame, 0.8);
}

// The press is taken up in the same frame's update; 0.4 s later the level starts (the joystick
// comes on) and the start screen hides, in one frame; the shrinks finish on the hidden screen.
TEST_F(ScreensTest, StartButtonSendsTheElementsAwayThenStartsTheLevelAndHides) {
  Designed(kStart);
  Launch();
  RunFor(1.0);
  Input().QueuePointer(0, Centre(At(kStart, "StartButton")), true);
  const double started = Now();  // the press frame, next, starts the tweens
  std::vector<Track> tracks{
      {"tapToStart shrink", ScaleX(At(kStart, "TapToStart")), 1, 0, 0.2f, 0.3f, Ease::InBack},
      {"tapToStart leave", PosY(At(kStart, "TapToStart")),
       Designed(At(kStart, "TapToStart")).position.y,
       Designed(At(kStart, "IncrementalTarget")).position.y, 0.2f, 0, Ease::InBack},
      {"incremental shrink", ScaleX(At(kStart, "Incremental")), 1, 0, 0.2f, 0.3f, Ease::InBack},
      {"incremental leave", PosY(At(kStart, "Incremental")),
       Designed(At(kStart, "Incremental")).position.y,
       Designed(At(kStart, "IncrementalTarget")).position.y, 0.3f, 0.2f, Ease::InBack},
      {"options leave", PosX(At(kStart, "Options")), Designed(At(kStart, "Options")).position.x,
       Designed(At(kStart, "OptionsTarget")).position.x, 0.3f, 0.2f, Ease::InBack},
  };
  ExpectTracks(tracks, started, 0.4);  // the press frame counted as the tweens' first
  EXPECT_TRUE(Active(kStart));
  EXPECT_FALSE(Active("/Canvas/Joystick"));
  e_->Step();  // 0.4 s after the press
  EXPECT_FALSE(Active(kStart));
  EXPECT_TRUE(Active("/Canvas/Joystick"));
  ExpectTracks(tracks, started, 0.6);
  EXPECT_FALSE(Active(At(kStart, "TapToStart")));
  EXPECT_FALSE(Active(At(kStart, "Incremental")));
}

struct EndScreenCase {
  const char* name;
  bool win;
  const char* opened;
  const char* closed;
};

class EndScreenOpening : public ScreensTest, public testing::WithParamInterface<EndScreenCase> {};

TEST_P(EndScreenOpening, SendsTheBadgesAwayInAFifthOfASecondAndOpensTheChosenScreen) {
  const EndScreenCase& c = GetParam();
  Designed(kInGame);
  Launch();
  OpenEndScreen(c.win);
  EXPECT_TRUE(Active(c.opened));
  EXPECT_FALSE(Active(c.closed));
  ExpectTracks({{"level badge", PosY(At(kInGame, "LevelImage")),
                 Designed(At(kInGame, "LevelImage")).position.y,
                 Designed(At(kInGame, "LevelTarget")).position.y, 0.2f, 0, Ease::Linear},
                {"money badge", PosY(At(kInGame, "MoneyImage")),
                 Designed(At(kInGame, "MoneyImage")).position.y,
                 Designed(At(kInGame, "MoneyTarget")).position.y, 0.2f, 0, Ease::Linear}},
               Now(), 0.3);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndScreenOpening,
                         testing::Values(EndScreenCase{"Win", true, kWin, kLose},
                                         EndScreenCase{"Lose", false, kLose, kWin}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreensTest, WinScreenEntryFollowsItsTable) {
  Designed(kWin);
  Launch();
  OpenEndScreen(true);
  ExpectTracks(
      {
          FadeInOf(kWin, 0.4f, 0),
          FadeInOf(At(kWin, "Light"), 0.2f, 0.4f),
          FadeInOf(At(kWin, "Complete"), 0.2f, 0.4f),
          GrowOf(kWin, "Complete", 0.2f, 0.4f, Ease::Linear),
          GrowOf(kWin, "Money", 0.4f, 0.6f, Ease::OutBack),
          FlyInY(kWin, "Next", "ButtonTarget", 0.4f, 0.6f, Ease::OutBack),
          GrowOf(kWin, "Next", 1.0f, 0.2f, Ease::InSine),
      },
      Now(), 1.3);
}

// The light starts turning after 0.2 s, one turn per 2.5 s, for ever.
TEST_F(ScreensTest, WinLightTurnsForEver) {
  Launch();
  OpenEndScreen(true);
  const double started = Now();
  for (double at : {0.2, 0.95, 3.95}) {
    while (Now() - started < at - 1e-9) e_->Step();
    const double turned = 360 * (Now() - started - 0.2) / 2.5;
    EXPECT_NEAR(std::remainder(Tf(At(kWin, "Light")).eulerAngles().z - turned, 360.0), 0, 0.05)
        << "at " << at << " s";
  }
}

TEST_F(ScreensTest, LoseScreenEntryFollowsItsTable) {
  Designed(kLose);
  Launch();
  OpenEndScreen(false);
  ExpectTracks(
      {
          FadeInOf(kLose, 0.4f, 0),
          FadeInOf(At(kLose, "Failed"), 0.2f, 0.4f),
          GrowOf(kLose, "Failed", 0.2f, 0.4f, Ease::OutBack),
          FlyInY(kLose, "Retry", "ButtonTarget", 0.2f, 0.4f, Ease::OutBack),
          GrowOf(kLose, "Retry", 0.3f, 0.4f, Ease::InSine),
      },
      Now(), 0.8);
}

TEST_F(ScreensTest, NextSendsTheWinScreenAwayThenStartsTheExitOverlay) {
  Designed(kWin);
  Launch();
  OpenEndScreen(true);
  RunFor(1.5);
  Input().QueuePointer(0, Centre(At(kWin, "Next")), true);
  e_->Step();
  Input().QueuePointer(0, Centre(At(kWin, "Next")), false);
  const double started = Now();  // the release, next, clicks
  const float nextY = Designed(At(kWin, "Next")).position.y;
  const float moneyY = Designed(At(kWin, "Money")).position.y;
  const float targetY = Designed(At(kWin, "ButtonTarget")).position.y;
  ExpectTracks(
      {
          {"complete fade-out", Alpha(At(kWin, "Complete")), 1, 0, 0.4f, 0, engine::kDefaultEase},
          {"complete shrink", ScaleX(At(kWin, "Complete")), 1, 0, 0.2f, 0, Ease::OutBack},
          {"light fade-out", Alpha(At(kWin, "Light")), 1, 0, 0.3f, 0.2f, engine::kDefaultEase},
          {"next leave", PosY(At(kWin, "Next")), nextY, targetY, 0.2f, 0, Ease::InBack},
          {"next shrink", ScaleX(At(kWin, "Next")), 1, 0, 0.3f, 0, Ease::OutSine},
          {"money shrink", ScaleX(At(kWin, "Money")), 1, 0, 0.3f, 0.2f, Ease::Linear},
          {"money leave", PosY(At(kWin, "Money")), moneyY, targetY, 0.4f, 0.2f, Ease::InBack},
      },
      started, 0.5);
  EXPECT_FALSE(Active("/Canvas/ExitCanvas"));
  e_->Step();  // 0.5 s after the click
  EXPECT_TRUE(Active("/Canvas/ExitCanvas"));
  EXPECT_FALSE(Active(At(kWin, "Complete")));
  EXPECT_TRUE(Active(At(kWin, "Next")));  // shrunk to nothing but left active
  EXPECT_FALSE(Active(At(kWin, "Money")));
  EXPECT_TRUE(Active(kWin));
}

TEST_F(ScreensTest, RetrySendsTheLoseScreenAwayAndLeavesTheBannerActiveAtNothing) {
  Designed(kLose);
  Launch();
  OpenEndScreen(false);
  RunFor(1.0);
  Input().QueuePointer(0, Centre(At(kLose, "Retry")), true);
  e_->Step();
  Input().QueuePointer(0, Centre(At(kLose, "Retry")), false);
  const double started = Now();
  ExpectTracks(
      {
          {"failed fade-out", Alpha(At(kLose, "Failed")), 1, 0, 0.4f, 0, engine::kDefaultEase},
          {"failed shrink", ScaleX(At(kLose, "Failed")), 1, 0, 0.3f, 0, Ease::Linear},
          {"retry leave", PosY(At(kLose, "Retry")), Designed(At(kLose, "Retry")).position.y,
           Designed(At(kLose, "ButtonTarget")).position.y, 0.2f, 0, Ease::InBack},
          {"retry shrink", ScaleX(At(kLose, "Retry")), 1, 0, 0.3f, 0, Ease::OutSine},
      },
      started, 0.5);
  EXPECT_FALSE(Active("/Canvas/ExitCanvas"));
  e_->Step();
  EXPECT_TRUE(Active("/Canvas/ExitCanvas"));
  EXPECT_TRUE(Active(At(kLose, "Failed")));
  EXPECT_FLOAT_EQ(Tf(At(kLose, "Failed")).localScale().x, 0);
}

struct ReloadCase {
  const char* name;
  bool win;
  const char* button;
  friend void PrintTo(const ReloadCase& c, std::ostream* os) { *os << c.name; }
};

class EndScreenReload : public ScreensTest, public testing::WithParamInterface<ReloadCase> {};

// Two quick presses run two exits side by side (two fills of the first tile at once); the
// first to end reloads the level at the end of its frame, which ends the other: one reload,
// and the stored progress is still there.
TEST_P(EndScreenReload, TwoPressesRunTwoExitsAndGiveOneReloadKeepingProgress) {
  const ReloadCase& c = GetParam();
  Launch();
  E().prefs().SetFloat("TotalMoney", 1234);
  OpenEndScreen(c.win);
  RunFor(1.5);
  const std::string button = At(c.win ? kWin : kLose, c.button);
  Tap(button);
  Tap(button);
  const int loads = E().sceneLoadCount();

  auto& firstTile = Component<engine::Image>("/Canvas/ExitCanvas/White/W0");
  auto& tweens = E().Get<engine::TweenService>();
  int mostFills = 0;
  for (int frame = 0; frame < 240 && E().sceneLoadCount() == loads; ++frame) {
    mostFills = std::max(mostFills, tweens.CountOf(firstTile));
    e_->Step();
  }
  EXPECT_EQ(mostFills, 2);
  ASSERT_EQ(E().sceneLoadCount(), loads + 1);
  e_->Step();
  // The reloaded level plays its entry overlay: the first run stored the flag.
  EXPECT_TRUE(Active("/Canvas/EntryOverlay"));
  EXPECT_FALSE(Active(kStart));
  RunFor(3.0);
  EXPECT_EQ(E().sceneLoadCount(), loads + 1);
  EXPECT_FLOAT_EQ(E().prefs().GetFloat("TotalMoney"), 1234);
}

// Both level events reload the level in the scene, so only probes in their place tell them
// apart: Next fires LevelNextMethod and Retry LevelRetryMethod, each once, and nothing else.
TEST_P(EndScreenReload, EachButtonFiresItsOwnLevelEventOnly) {
  const ReloadCase& c = GetParam();
  Launch();
  auto& next = E().CreateObject("NextProbe").AddComponent<EventProbe>();
  auto& retry = E().CreateObject("RetryProbe").AddComponent<EventProbe>();
  UI().LevelNextMethod.calls = {next.Call()};
  UI().LevelRetryMethod.calls = {retry.Call()};
  OpenEndScreen(c.win);
  RunFor(1.5);
  Tap(At(c.win ? kWin : kLose, c.button));
  RunFor(4.0);
  EXPECT_EQ(next.fired, c.win ? 1 : 0);
  EXPECT_EQ(retry.fired, c.win ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndScreenReload,
                         testing::Values(ReloadCase{"Next", true, "Next"},
                                         ReloadCase{"Retry", false, "Retry"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
