/*
 * Measures how evenly frames arrive and how long the program took to show its first one. Presented
 * turns successive times into intervals, Summary reduces them to medians and 99th percentiles
 * through Quantile, and Describe prints the result as one line. SecondsSinceProcessStart asks the
 * system for the age of the process.
 */
#include "render/frame_timing.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

namespace render {

void FrameTiming::Presented(double seconds, double busyMs) {
  if (first_ < 0) first_ = seconds;
  // The first frame has no predecessor, so its busy time is dropped too and both lists stay the
  // same length.
  if (last_ >= 0) {
    intervals_.push_back((seconds - last_) * 1000.0);
    busy_.push_back(busyMs);
  }
  last_ = seconds;
}

FrameSummary FrameTiming::Summary() const {
  FrameSummary s;
  s.frames = static_cast<int>(intervals_.size());
  s.firstFrameSeconds = first_ < 0 ? 0 : startOffset_ + first_;
  s.medianMs = Quantile(intervals_, 0.5);
  s.p99Ms = Quantile(intervals_, 0.99);
  s.medianFps = s.medianMs > 0 ? 1000.0 / s.medianMs : 0;
  s.medianBusyMs = Quantile(busy_, 0.5);
  s.p99BusyMs = Quantile(busy_, 0.99);
  return s;
}

// Takes a copy because nth_element reorders it. The rank is the nearest one, without
// interpolation: of 10 values, 0.5 gives the 5th smallest and 0.99 the 10th.
double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  const auto n = values.size();
  const auto rank = static_cast<size_t>(std::ceil(std::clamp(q, 0.0, 1.0) * n));
  const size_t index = rank == 0 ? 0 : rank - 1;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index),
                   values.end());
  return values[index];
}

// /proc/self/stat's 22nd field is the start in clock ticks after boot, the boot-time clock's zero.
double SecondsSinceProcessStart() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Searched from the end, as the name may hold ')' as well.
  const auto close = stat.rfind(')');  // the command name may hold spaces
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  // Field 3 (state) comes first after the name; the start time is field 22.
  for (int i = 3; i < 22 && fields >> field;) ++i;
  unsigned long long startTicks = 0;
  if (!(fields >> startTicks)) return 0;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  // Both times count from boot, suspended time included, so their difference is the age of the
  // process.
  const double since = now.tv_sec + now.tv_nsec * 1e-9 - startTicks / ticks;
  return since > 0 ? since : 0;
}

std::string Describe(const FrameSummary& s) {
  char line[256];
  std::snprintf(line, sizeof line,
                "frames %d: median %.2f ms (%.1f fps), p99 %.2f ms; busy median %.2f ms, p99 "
                "%.2f ms; first frame %.3f s after start",
                s.frames, s.medianMs, s.medianFps, s.p99Ms, s.medianBusyMs, s.p99BusyMs,
                s.firstFrameSeconds);
  return line;
}

}  // namespace render
