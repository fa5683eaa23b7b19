// FrameTiming: the window's own record of its frames, for the frame rate it reports on exit
// (`forgeline play --frame-stats`). A frame's interval runs from one present to the next, so it
// counts the wait for the frame cap too; its busy time is the part spent on events, simulation,
// drawing and presenting.
#pragma once

#include <string>
#include <vector>

namespace render {

struct FrameSummary {
  int frames = 0;                // intervals measured (presents after the first)
  double firstFrameSeconds = 0;  // from the process's start to the first present
  double medianMs = 0;           // median interval
  double p99Ms = 0;              // 99th percentile interval
  double medianFps = 0;          // 1000 / medianMs
  double medianBusyMs = 0;
  double p99BusyMs = 0;
};

class FrameTiming {
 public:
  // `seconds`: a monotonic clock at the present; `busyMs`: the frame's work before it.
  void Presented(double seconds, double busyMs);
  // The next present starts a new interval (the window was minimised and drew nothing).
  void Pause() { last_ = -1; }
  FrameSummary Summary() const;
  void SetStartOffset(double seconds) { startOffset_ = seconds; }

 private:
  std::vector<double> intervals_, busy_;
  double last_ = -1;
  double first_ = -1;
  double startOffset_ = 0;
};

// The `q` quantile (0..1) of `values` by the nearest rank; 0 for none.
double Quantile(std::vector<double> values, double q);
// Seconds since the process started (from the kernel's record of its start).
double SecondsSinceProcessStart();
// "frames 1234: median 16.7 ms (59.9 fps), p99 18.2 ms; busy median 9.1 ms, p99 12.0 ms; first
// frame 0.41 s after start"
std::string Describe(const FrameSummary& summary);

}  // namespace render
