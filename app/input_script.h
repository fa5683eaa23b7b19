// Scripted input for the headless runner and screenshots: timed lines of joystick deflection,
// pointer presses, taps and operation calls (format in README.md, "Input scripts").
//
//   at 0.5 joystick 0 1        # hold the joystick straight up from 0.5 s
//   at 3   tap 540 300         # press and release at a screen point (pixels, origin bottom-left)
//   at 6   call /Canvas UIAnimationManager LevelWinLoseScreenOpen true
//   at 0   screen 540 960      # the points that follow are pixels of a 540 x 960 screen
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace app {

struct ScriptEvent {
  enum class Kind { Joystick, Press, Move, Release, Tap, Call, Reload, Screen };
  double time = 0;
  Kind kind = Kind::Joystick;
  engine::Vec2 point{0, 0};  // joystick deflection, screen point, or screen size (Screen)
  int finger = 0;
  std::string objectPath, component, operation, argument;  // Call
  int line = 0;
};

// Thrown for a script that makes no sense; what() is "FILE:LINE: what was expected".
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Screen points may lie off the screen (a drag that leaves it) but not beyond this, in pixels.
inline constexpr double kMaxScriptCoordinate = 1e6;
// A script file is read whole; a recorded hour of one move per frame is about 8 MiB.
inline constexpr std::size_t kMaxScriptBytes = std::size_t(64) << 20;

// Events in time order (stable for equal times).
std::vector<ScriptEvent> ParseInputScript(const std::string& text, const std::string& fileName);
std::vector<ScriptEvent> LoadInputScript(const std::string& path);

// Hands each event to the front end's handlers when its time has come.
class ScriptPlayer {
 public:
  struct Handlers {
    std::function<void(engine::Vec2 deflection)> joystick;
    std::function<void(int finger, engine::Vec2 point, bool down)> pointer;  // down false = release
    std::function<void(int finger, engine::Vec2 point)> move;
    std::function<void(const ScriptEvent&)> call;
    std::function<void()> reload;
    std::function<void(engine::Vec2 size)> screen;
  };
  ScriptPlayer(std::vector<ScriptEvent> events, Handlers handlers);
  // Plays every event due at or before `time` (seconds of the frame about to run).
  void PlayUntil(double time);
  bool finished() const { return next_ >= events_.size(); }

 private:
  std::vector<ScriptEvent> events_;
  Handlers handlers_;
  size_t next_ = 0;
};

}  // namespace app
