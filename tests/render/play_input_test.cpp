// The window's mouse and keys as the game's touches and joystick axes.
#include "app/play_input.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/media/haptics.h"

namespace app {
namespace {

using Kind = render::WindowEvent::Kind;
using render::Key;
using render::MouseButton;

// Moves carry no button of their own, so the tests pass Other for them. The position is in window
// points and reaches the game without a flip in y.
render::WindowEvent Mouse(Kind kind, MouseButton b, engine::Vec2 at, bool shift = false) {
  render::WindowEvent e{kind};
  e.button = b;
  e.position = at;
  e.shift = shift;
  return e;
}

// Modifiers keep their defaults; a test that needs Alt sets it on the returned event.
render::WindowEvent KeyEvent(Kind kind, Key k) {
  render::WindowEvent e{kind};
  e.key = k;
  return e;
}

class PlayInputTest : public testing::Test {
 protected:
  // Members are initialised in the order they are declared, and that order matters: input refers
  // into engine, and play is built from engine and hook. The member shares its name with the
  // namespace, yet engine::Input still resolves, because a name before :: is never looked up as a
  // variable.
  engine::Engine engine;
  engine::Input& input = engine.Get<engine::Input>();
  int winLoseCalls = 0;
  bool lastWin = false;
  // Stands in for the game's win/lose screen: it records the call and reports that it was handled.
  WinLoseHook hook = [this](engine::Engine&, bool win) {
    ++winLoseCalls;
    lastWin = win;
    return true;
  };
  PlayInput play{engine, hook, /*debugKeys=*/true};

  // One turn of the game loop. Flush() hands over what Handle() gathered and the step makes it
  // visible to the game; stepping first would show the input a frame late.
  void Frame() {
    play.Flush();
    engine.Step();
  }
};

// Follows one press through down, drag and release. The second argument of Handle() says whether
// the overlay claims the mouse, which is false here.
TEST_F(PlayInputTest, LeftButtonIsThePrimaryTouch) {
  play.Handle(Mouse(Kind::MouseDown, MouseButton::Left, {100, 200}), false);
  Frame();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).position, engine::Vec2(100, 200));

  play.Handle(Mouse(Kind::MouseMove, MouseButton::Other, {110, 200}), false);
  // Two moves arrive within one frame and only the later one may show, so the touch goes from
  // (100, 200) straight to (130, 220).
  play.Handle(Mouse(Kind::MouseMove, MouseButton::Other, {130, 220}), false);
  Frame();
  EXPECT_EQ(input.GetTouch(0).position, engine::Vec2(130, 220)) << "moves coalesce to the latest";
  EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Moved);

  play.Handle(Mouse(Kind::MouseUp, MouseButton::Left, {130, 220}), false);
  Frame();
  EXPECT_TRUE(input.GetMouseButtonUp(0));
}

// A second mouse button, or Shift with the first, stands for finger 1, so gestures with two
// fingers can be played with a mouse.
TEST_F(PlayInputTest, RightButtonOrShiftIsASecondFinger) {
  play.Handle(Mouse(Kind::MouseDown, MouseButton::Left, {100, 100}), false);
  play.Handle(Mouse(Kind::MouseDown, MouseButton::Right, {300, 300}), false);
  Frame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_NE(input.FindTouch(1), nullptr);
  play.Handle(Mouse(Kind::MouseUp, MouseButton::Right, {300, 300}), false);
  play.Handle(Mouse(Kind::MouseUp, MouseButton::Left, {100, 100}), false);
  Frame();
  // A lifted touch stays for one frame as ended, so it takes a second frame for the count to drop
  // to 0.
  Frame();
  EXPECT_EQ(input.touchCount(), 0);

  play.Handle(Mouse(Kind::MouseDown, MouseButton::Left, {50, 60}, true), false);
  Frame();
  ASSERT_NE(input.FindTouch(1), nullptr) << "Shift + left press";
  // Shift released before the button: the same finger still lifts.
  play.Handle(Mouse(Kind::MouseUp, MouseButton::Left, {50, 60}, false), false);
  Frame();
  // The finger is chosen at the press and remembered for the release. Were Shift read again at the
  // release, finger 0 would be lifted and finger 1 would stay down.
  EXPECT_EQ(input.FindTouch(1)->phase, engine::TouchPhase::Ended);
  EXPECT_FALSE(play.fingerDown(1));
}

// A press claimed by the overlay must not reach the game. A release has to pass even over the
// overlay, or a drag that ends there would leave the finger down for good.
TEST_F(PlayInputTest, OverlayTakesPressesButNeverSwallowsReleases) {
  play.Handle(Mouse(Kind::MouseDown, MouseButton::Left, {10, 10}), true);
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
  play.Handle(Mouse(Kind::MouseDown, MouseButton::Left, {10, 10}), false);
  Frame();
  play.Handle(Mouse(Kind::MouseUp, MouseButton::Left, {10, 10}), true);
  Frame();
  EXPECT_TRUE(input.GetMouseButtonUp(0));
}

TEST_F(PlayInputTest, KeysPushTheJoystickAxes) {
  play.Handle(KeyEvent(Kind::KeyDown, Key::D), false);
  play.Handle(KeyEvent(Kind::KeyDown, Key::Up), false);
  Frame();
  EXPECT_EQ(input.keyboardAxes(), engine::Vec2(1, 1));
  // D is still held, so Left adds -1 to its +1 for an x of 0, and letting go of Up brings y back
  // to 0.
  play.Handle(KeyEvent(Kind::KeyDown, Key::Left), false);
  play.Handle(KeyEvent(Kind::KeyUp, Key::Up), false);
  Frame();
  EXPECT_EQ(input.keyboardAxes(), engine::Vec2(0, 0)) << "left and right cancel out";
  play.Handle(render::WindowEvent{Kind::FocusLost}, false);
  Frame();
  EXPECT_EQ(input.keyboardAxes(), engine::Vec2(0, 0));
}

// Handle() returns whether to keep running, so Escape alone gives false here. The function keys
// act at once, within Handle(), without waiting for a frame.
TEST_F(PlayInputTest, FunctionKeysQuitToggleAndOpenScreens) {
  EXPECT_FALSE(play.overlayVisible());
  EXPECT_TRUE(play.Handle(KeyEvent(Kind::KeyDown, Key::F1), false));
  EXPECT_TRUE(play.overlayVisible());
  play.Handle(KeyEvent(Kind::KeyDown, Key::F5), false);
  EXPECT_EQ(winLoseCalls, 1);
  EXPECT_TRUE(lastWin);
  play.Handle(KeyEvent(Kind::KeyDown, Key::F6), false);
  EXPECT_EQ(winLoseCalls, 2);
  EXPECT_FALSE(lastWin);
  EXPECT_FALSE(play.Handle(KeyEvent(Kind::KeyDown, Key::Escape), false));
}

TEST_F(PlayInputTest, DebugKeysOnlyWithDebug) {
  for (bool debug : {false, true}) {
    int calls = 0;
    // The hook holds calls by reference, so the counter is declared ahead of the object that keeps
    // the hook.
    PlayInput other{engine,
                    [&calls](engine::Engine&, bool) {
                      ++calls;
                      return true;
                    },
                    debug};
    for (Key k : {Key::F1, Key::F5, Key::F6}) other.Handle(KeyEvent(Kind::KeyDown, k), false);
    EXPECT_EQ(other.overlayVisible(), debug) << debug;
    // F5 and F6 each call the hook once, which makes 2 with debug keys on; without them neither
    // the calls nor the overlay may react.
    EXPECT_EQ(calls, debug ? 2 : 0) << debug;
  }
}

TEST_F(PlayInputTest, F11OrAltEnterAskForFullscreen) {
  struct Case {
    Key key;
    bool alt;
    bool toggles;
  };
  // Alt alone is not enough, nor is a plain Enter. All cases share one PlayInput, so a request
  // left over from one would show up in the next.
  for (const Case& c : {Case{Key::F11, false, true}, Case{Key::Enter, true, true},
                        Case{Key::Enter, false, false}, Case{Key::F1, true, false}}) {
    render::WindowEvent e = KeyEvent(Kind::KeyDown, c.key);
    e.alt = c.alt;
    EXPECT_TRUE(play.Handle(e, false));
    EXPECT_EQ(play.TakeFullscreenToggle(), c.toggles) << static_cast<int>(c.key) << " " << c.alt;
    // Taking the request also clears it, so a caller that asks every frame switches the window
    // once for each press.
    EXPECT_FALSE(play.TakeFullscreenToggle()) << "once per press";
  }
}

TEST_F(PlayInputTest, MinimisedUntilShown) {
  EXPECT_FALSE(play.hidden());
  play.Handle(render::WindowEvent{Kind::Hidden}, false);
  EXPECT_TRUE(play.hidden());
  play.Handle(render::WindowEvent{Kind::Shown}, false);
  EXPECT_FALSE(play.hidden());
}

TEST_F(PlayInputTest, GamepadStickSteersWithKeysAndSouthTapsAtThePointer) {
  struct Case {
    engine::Vec2 stick;
    bool keyRight;
    engine::Vec2 axes;
  };
  // The stick (0.6, 0.8) has length 1 and passes unchanged. With the right key, x is 0.6 + 1 =
  // 1.6, cut to 1, while y stays 0.8: the clamp works on each axis and does not shorten the vector
  // as a whole. Full left plus the right key gives 0.
  const Case cases[] = {
      {{0.1f, -0.1f}, false, {0, 0}},  // inside the dead zone
      {{0.6f, 0.8f}, false, {0.6f, 0.8f}},
      {{0.6f, 0.8f}, true, {1, 0.8f}},  // keys add, clamped
      {{-1, 0}, true, {0, 0}},
  };
  for (const Case& c : cases) {
    play.Handle(KeyEvent(c.keyRight ? Kind::KeyDown : Kind::KeyUp, Key::Right), false);
    // The three values are whether a pad is connected, its stick and its south button.
    play.Gamepad({true, c.stick, false});
    Frame();
    EXPECT_EQ(input.keyboardAxes(), c.axes) << c.stick.x << "," << c.stick.y << " " << c.keyRight;
  }
  play.Handle(KeyEvent(Kind::KeyUp, Key::Right), false);
  // Both the stick and the button are set, to show that a disconnected pad is ignored whatever it
  // reports.
  play.Gamepad({false, {1, 1}, true});
  Frame();
  EXPECT_EQ(input.keyboardAxes(), engine::Vec2(0, 0)) << "an unplugged pad steers nothing";
  EXPECT_EQ(input.touchCount(), 0);

  // No button is down, yet the move must be remembered, as the pad's tap lands where the pointer
  // last was.
  play.Handle(Mouse(Kind::MouseMove, MouseButton::Other, {70, 80}), false);
  play.Gamepad({true, {0, 0}, true});
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).position, engine::Vec2(70, 80));
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  // The pad reports its state and not its changes, so PlayInput has to compare with the previous
  // report to find the moment of a press or release.
  play.Gamepad({true, {0, 0}, true});
  Frame();
  EXPECT_FALSE(input.GetMouseButtonDown(0)) << "held, not pressed again";
  play.Gamepad({true, {0, 0}, false});
  Frame();
  EXPECT_TRUE(input.GetMouseButtonUp(0));
}

// A script's joystick line goes to the same axes: the window's input leaves it alone until a key
// or the stick changes.
TEST_F(PlayInputTest, AScriptedJoystickHoldsWhileTheKeysRest) {
  Frame();
  // Written straight to the input, as a script would. The idle frames that follow report no change
  // and so must not overwrite it with zeros.
  input.SetKeyboardAxes(0, 1);
  for (int i = 0; i < 3; ++i) {
    play.Gamepad({false, {0, 0}, false});
    Frame();
  }
  EXPECT_EQ(input.keyboardAxes(), engine::Vec2(0, 1));
  play.Handle(KeyEvent(Kind::KeyDown, Key::Left), false);
  Frame();
  // The y of 1 is gone too: the keys replace the scripted value and are not added to it.
  EXPECT_EQ(input.keyboardAxes(), engine::Vec2(-1, 0)) << "a key takes over";
}

TEST_F(PlayInputTest, ResizeSetsTheScreenAndFocusLossCancelsTouches) {
  render::WindowEvent resize{Kind::Resize};
  resize.width = 720;
  resize.height = 1280;
  play.Handle(resize, false);
  EXPECT_EQ(input.screenWidth(), 720);
  play.Handle(Mouse(Kind::MouseDown, MouseButton::Left, {10, 10}), false);
  Frame();
  play.Handle(render::WindowEvent{Kind::FocusLost}, false);
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  // Cancelled and not ended, so that the game does not take the loss of focus for a completed tap.
  EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Canceled);
}

// A replay whose script fixes a 540 x 960 screen, in a 1920 x 1080 window: the screen sits in
// a 608 x 1080 box from x = 656, and the window's points reach the game as that screen's.
TEST_F(PlayInputTest, AKeptScreenTakesTheWindowsPointsLetterboxed) {
  input.SetScreenSize(540, 960);
  play.SetWindow(1920, 1080, /*keepScreen=*/true);
  EXPECT_EQ(input.screenSize(), engine::Vec2(540, 960)) << "the window does not resize the game";
  // The height limits the fit: 1080 / 960 = 1.125. The width becomes 540 * 1.125 = 607.5, rounded
  // to 608, and the rest is split evenly: (1920 - 608) / 2 = 656.
  const render::Letterbox box = play.picture();
  EXPECT_EQ(box.x, 656);
  EXPECT_EQ(box.width, 608);

  play.Handle(Mouse(Kind::MouseDown, MouseButton::Left, {100, 540}), false);
  Frame();
  EXPECT_EQ(input.touchCount(), 0) << "a press on the bar beside the picture is no touch";
  play.Handle(Mouse(Kind::MouseUp, MouseButton::Left, {100, 540}), false);
  Frame();

  play.Handle(Mouse(Kind::MouseDown, MouseButton::Left, {960, 540}), false);
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  // The window's centre is 304 points into the box: 304 * 540 / 608 = 270, and 540 / 1.125 = 480.
  EXPECT_EQ(input.GetTouch(0).position, engine::Vec2(270, 480));
  // A drag may leave the picture: it follows, off the screen's edge.
  play.Handle(Mouse(Kind::MouseMove, MouseButton::Other, {656, 0}), false);
  Frame();
  EXPECT_EQ(input.GetTouch(0).position, engine::Vec2(0, 0));

  render::WindowEvent resize{Kind::Resize};
  resize.width = 1080;
  resize.height = 1920;
  play.Handle(resize, false);
  // The kept screen survives a resize as well; only the box round the picture is worked out again.
  EXPECT_EQ(input.screenSize(), engine::Vec2(540, 960));
  EXPECT_TRUE(play.picture().Fills(1080, 1920)) << "the same shape fills the resized window";
  play.Handle(Mouse(Kind::MouseMove, MouseButton::Other, {1080, 1920}), false);
  Frame();
  // The finger pressed before the resize is still down, and its next move uses the new box: at a
  // scale of 2, (1080, 1920) becomes (540, 960).
  EXPECT_EQ(input.GetTouch(0).position, engine::Vec2(540, 960));
}

// Operations by name: the default win/lose hook finds LevelWinLoseScreenOpen(bool).
class WinLoseProbe : public engine::Component {
 public:
  // Counts the calls and keeps the last argument, so the test can tell that the operation ran once
  // and with the value passed in.
  int opened = 0;
  bool win = false;
  void LevelWinLoseScreenOpen(bool w) {
    ++opened;
    win = w;
  }
  FL_COMPONENT(WinLoseProbe, engine::Component, FL_FIELDS(), FL_OPS(LevelWinLoseScreenOpen))
};
FL_REGISTER_COMPONENT(WinLoseProbe)

TEST(WinLoseScreenTest, DefaultHookCallsTheGamesOperation) {
  engine::Engine e;
  // With no component in the scene that offers the operation, the hook reports that nothing was
  // opened.
  EXPECT_FALSE(OpenWinLoseScreen(e, true));
  auto& probe = e.CreateObject("Screens").AddComponent<WinLoseProbe>();
  EXPECT_TRUE(OpenWinLoseScreen(e, false));
  EXPECT_EQ(probe.opened, 1);
  EXPECT_FALSE(probe.win);
}

TEST(EdgeFlashTest, FollowsTheHapticCue) {
  engine::Engine e;
  // Asked before the haptics service is first fetched, so reading the effects has to cope without
  // one.
  EXPECT_EQ(EffectsOf(e).edgeFlash, 0) << "no haptics service yet";
  auto& haptics = e.Get<engine::Haptics>();
  e.Step();
  haptics.Light();
  EXPECT_EQ(EffectsOf(e).edgeFlash, 0) << "light pulses come too often to flash";
  haptics.Medium();
  const float fresh = EffectsOf(e).edgeFlash;
  EXPECT_GT(fresh, 0.9f);
  e.Step();
  const float later = EffectsOf(e).edgeFlash;
  EXPECT_GT(later, 0);
  EXPECT_LT(later, fresh) << "fades over the cue";
  // Long enough for the cue to fade out entirely, so the later zero cannot be a remnant of this
  // pulse.
  for (int i = 0; i < 10; ++i) e.Step();
  EXPECT_EQ(EffectsOf(e).edgeFlash, 0);
  // Waits out the gap between cues, so that the switched-off haptics, and not the gap, are why the
  // next pulse shows nothing.
  e.RunFor(engine::Haptics::kCueGapSeconds);
  haptics.SetEnabled(false);
  haptics.Medium();
  EXPECT_EQ(EffectsOf(e).edgeFlash, 0) << "a dropped pulse shows nothing";
}

// Either case of x separates two plain whole numbers. Signs, spaces, exponents, missing parts and
// trailing text are refused, as are sides that are too small, such as 15, or too large, such as
// 8193.
TEST(FrameSizeTest, ParsesOnlySaneSizes) {
  EXPECT_EQ(ParseFrameSize("540x960")->width, 540);
  EXPECT_EQ(ParseFrameSize("1080X1920")->height, 1920);
  for (const char* bad : {"", "540", "540x", "x960", "-540x960", "540x960x2", "0x0", "15x960",
                          "8193x100", "99999x99999", "540 x 960", "5e2x960"})
    EXPECT_FALSE(ParseFrameSize(bad)) << bad;
}

}  // namespace
}  // namespace app
