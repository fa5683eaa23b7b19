// ResolutionGovernor: the page's answer to a slow device. It watches the time between animation
// frames and lowers the drawing buffer's scale (a fraction of the device pixels) while frames
// come late, and raises it again when they are quick, so the game holds its rate instead of
// stuttering. Decisions wait for a window of frames and a pause after each change, and a scale
// seen too slow is tried again only after a long quick run, so the scale does not flicker between
// two steps.
#pragma once

namespace web {

class ResolutionGovernor {
 public:
  static constexpr double kTargetMs = 1000.0 / 60;
  static constexpr double kSlowMs = kTargetMs * 1.25;   // later than this on average: too slow
  static constexpr double kQuickMs = kTargetMs * 1.08;  // sooner: room to sharpen again
  static constexpr double kMinScale = 0.35;
  static constexpr double kStep = 0.85;
  static constexpr int kWindow = 30;  // frames per decision
  static constexpr int kSettle = 30;  // frames ignored after a change (new buffer, new timing)
  static constexpr int kRetryDecisions = 10;  // quick windows in a row before a slow scale again

  // The time since the previous frame; a gap (hidden tab, debugger) is ignored. True when the
  // scale changed.
  bool Frame(double intervalMs);
  double scale() const { return scale_; }
  double averageMs() const { return lastAverage_; }

 private:
  double scale_ = 1.0;
  double ceiling_ = 1.01;  // the smallest scale seen too slow: not raised to it again soon
  int quickRun_ = 0;       // quick windows in a row
  double sum_ = 0;
  int count_ = 0;
  int settle_ = kSettle;
  double lastAverage_ = 0;
};

}  // namespace web
