// InputRecorder: writes the input a front end feeds the game as an input script (the format of
// README.md, "Input scripts"), so that `forgeline sim --script FILE` plays the session again.
// Each line is stamped with the frame the input reaches: input queued before frame n runs is
// written `at n / rate`, which the headless runner plays just before that frame.
#pragma once

#include <fstream>
#include <string>

#include "engine/core/math.h"

namespace app {

class InputRecorder {
 public:
  // Throws std::runtime_error when the file cannot be written. `what` goes into the header comment.
  InputRecorder(const std::string& path, const std::string& what);

  void Screen(double time, int width, int height);
  void Press(double time, int finger, engine::Vec2 point);  // down, or a move while down
  void Move(double time, int finger, engine::Vec2 point);
  void Release(double time, int finger);
  void Joystick(double time, engine::Vec2 deflection);  // written only when it changes
  void Call(double time, const std::string& objectPath, const std::string& component,
            const std::string& operation, const std::string& argument);
  // Flushes; false (with the reason in the log) when the disk refused part of the script.
  bool Finish();
  const std::string& path() const { return path_; }

 private:
  std::ostream& Line(double time);

  std::string path_;
  std::ofstream out_;
  engine::Vec2 joystick_{0, 0};
};

}  // namespace app
