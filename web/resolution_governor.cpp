#include "web/resolution_governor.h"

#include <algorithm>

namespace web {

namespace {
constexpr double kGapMs = 250;
}

bool ResolutionGovernor::Frame(double intervalMs) {
  if (intervalMs <= 0 || intervalMs > kGapMs) return false;
  if (settle_ > 0) {
    --settle_;
    return false;
  }
  sum_ += intervalMs;
  if (++count_ < kWindow) return false;
  lastAverage_ = sum_ / count_;
  sum_ = 0;
  count_ = 0;
  double next = scale_;
  if (lastAverage_ > kSlowMs) {
    quickRun_ = 0;
    ceiling_ = std::min(ceiling_, scale_);
    next = std::max(kMinScale, scale_ * kStep);
  } else if (lastAverage_ < kQuickMs) {
    // A scale seen too slow is tried again only after a long quick run (the device cooled
    // down, another tab stopped).
    const bool retry = ++quickRun_ >= kRetryDecisions;
    if (scale_ / kStep < ceiling_ * 0.999 || retry) {
      next = std::min(1.0, scale_ / kStep);
      quickRun_ = 0;
      if (retry) ceiling_ = 1.01;
    }
  } else {
    quickRun_ = 0;
  }
  if (next == scale_) return false;
  scale_ = next;
  settle_ = kSettle;
  return true;
}

}  // namespace web
