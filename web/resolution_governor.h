// ResolutionGovernor: the page's answer to a slow device. It watches the time between animation
// frames and lowers the drawing buffer's scale (a fraction of the device pixels) while frames
// come late, and raises it again when they are quick, so the game holds its rate instead of
// stuttering. The scale takes steps of kStep; decisions take half a second of frames, whatever
// the rate, and a slow window goes down as many steps as its lateness asks (drawing costs about
// the pixel count, the square of the scale), so a slow device settles within a few decisions.
// Up is one step at a time, and a scale seen too slow is tried again only after a long quick
// run, longer after each failed try, so the scale does not flicker between two steps.
#pragma once

namespace web {

class ResolutionGovernor {
 public:
  static constexpr double kTargetMs = 1000.0 / 60;
  static constexpr double kSlowMs = kTargetMs * 1.25;   // later than this on average: too slow
  static constexpr double kQuickMs = kTargetMs * 1.08;  // sooner: room to sharpen again
  static constexpr double kMinScale = 0.35;
  static constexpr double kStep = 0.85;
  static constexpr int kMaxStepsDown = 3;     // at once
  static constexpr double kWindowMs = 500;    // frames per decision: this long, and
  static constexpr int kWindowFrames = 8;     //   at least this many
  static constexpr double kSettleMs = 250;    // ignored after a change (new buffer, new timing),
  static constexpr int kSettleFrames = 3;     //   and at least this many frames
  static constexpr int kRetryDecisions = 10;  // quick windows in a row before a slow scale again
  static constexpr int kMaxRetryDecisions = 160;  // the longest wait after failed tries (80 s)
  static constexpr double kGapMs = 1000;  // longer: a pause (debugger, hidden tab), not a frame

  // The time since the previous frame; a gap is ignored. True when the scale changed.
  bool Frame(double intervalMs);
  double scale() const;
  double averageMs() const { return lastAverage_; }

 private:
  bool Settling(double intervalMs);
  int Decide();  // the next step after a full window

  int step_ = 0;       // the scale is kStep to this power (at least kMinScale)
  int slowStep_ = -1;  // the highest scale seen too slow: not raised to it again soon
  int quickRun_ = 0;   // quick windows in a row
  int retryAfter_ = kRetryDecisions;
  bool raised_ = false;    // the last decision raised the scale
  bool retrying_ = false;  // the scale is a slow one tried again
  double sum_ = 0;
  int count_ = 0;
  double settleMs_ = kSettleMs;
  int settleFrames_ = kSettleFrames;
  double lastAverage_ = 0;
};

}  // namespace web
