// `forgeline play`: the game in a desktop window at the wall clock. The mouse is the primary
// touch (left button; right button or Shift+left is a second finger), WASD/arrows push the
// joystick, a gamepad's left stick steers and its south button taps, F11 or Alt+Enter toggle
// fullscreen, Escape quits; with --debug, F1 shows the debug overlay and F5/F6 open the win/lose
// screens. Minimised, nothing is drawn and the game waits.
#pragma once

#include <string>

#include "app/frontend_support.h"
#include "app/session.h"

namespace CLI {
class App;
}

namespace app {

struct PlayOptions {
  SessionOptions session;
  FrameSize size;  // window size at start (it stays resizable)
  // Multisampling of the window; 0 for none, -1: 4x on a GPU, a screen-space edge pass on a
  // software rasteriser.
  int samples = -1;
  bool debug = false;       // the debug keys: F1 overlay, F5/F6 win/lose screens
  bool frameStats = false;  // print the frame rate and the first frame's time on exit
  // > 0: close after this many seconds (smoke tests); of game time when recording or replaying
  // a script, so that the last frame is the one `sim --seconds` ends on.
  double exitAfter = 0;
  WinLoseHook openWinLose;  // F5 (win) / F6 (lose); empty: OpenWinLoseScreen
  // Write the session's input to this file as an input script; the engine then runs on its
  // fixed frame clock (frame n at n / rate, as many frames as the wall clock calls for), so
  // that `forgeline sim --script FILE` replays the session to the same state.
  std::string record;
  std::string dump;  // write the state dump to this file when the window closes
};

void AddPlayOptions(CLI::App& cmd, PlayOptions& options, std::string& prefsPath);
// Returns the process exit code. Without a display it fails at once with one line that points
// to `forgeline sim`.
int RunPlay(const PlayOptions& options);

}  // namespace app
