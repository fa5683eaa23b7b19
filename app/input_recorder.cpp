// Writing input scripts.
#include "app/input_recorder.h"

#include <cstdio>
#include <stdexcept>

#include "engine/core/log.h"

namespace app {
namespace {

// Nine significant digits give back the same 32-bit float when the script is read.
std::string Float(float v) {
  char buf[32];
  // For example 0.1f becomes 0.100000001. The longest finite result, with sign and exponent, is 15
  // characters, well within the buffer.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

}  // namespace

InputRecorder::InputRecorder(const std::string& path, const std::string& what) : path_(path) {
  out_.open(path, std::ios::trunc);
  if (!out_) throw std::runtime_error("cannot write the input script to " + path);
  // The header lines start with '#', which ParseInputScript strips, so they do not disturb a
  // replay.
  out_ << "# " << what << "\n# replay: forgeline sim --script " << path
       << " (with the same scene, store and seed)\n";
}

// Six decimals keep a stamp within the runner's 1 microsecond tolerance of its frame's time.
std::ostream& InputRecorder::Line(double time) {
  char buf[48];
  // Frame 1 at 60 per second, 0.0166667, is written as 0.016667: a third of a microsecond late,
  // yet PlayUntil still plays it before that frame.
  std::snprintf(buf, sizeof buf, "at %.6f ", time);
  return out_ << buf;
}

void InputRecorder::Screen(double time, int width, int height) {
  Line(time) << "screen " << width << " " << height << "\n";
}

void InputRecorder::Press(double time, int finger, engine::Vec2 point) {
  Line(time) << "press " << Float(point.x) << " " << Float(point.y) << " " << finger << "\n";
}

void InputRecorder::Move(double time, int finger, engine::Vec2 point) {
  Line(time) << "move " << Float(point.x) << " " << Float(point.y) << " " << finger << "\n";
}

void InputRecorder::Release(double time, int finger) {
  Line(time) << "release " << finger << "\n";
}

void InputRecorder::Joystick(double time, engine::Vec2 deflection) {
  // The remembered deflection starts at (0, 0), so an untouched stick writes nothing, and one held
  // still gives a single line.
  if (deflection == joystick_) return;
  joystick_ = deflection;
  Line(time) << "joystick " << Float(deflection.x) << " " << Float(deflection.y) << "\n";
}

void InputRecorder::Call(double time, const std::string& objectPath, const std::string& component,
                         const std::string& operation, const std::string& argument) {
  // Without an argument the line has six words, which the parser accepts as a call with an empty
  // argument.
  Line(time) << "call " << objectPath << " " << component << " " << operation
             << (argument.empty() ? "" : " ") << argument << "\n";
}

bool InputRecorder::Finish() {
  out_.flush();
  // A stream stays failed after a failed write, so this one test covers the whole script, not just
  // the flush.
  if (out_) return true;
  engine::Log::Error("the input script " + path_ + " could not be written completely");
  return false;
}

}  // namespace app
