#include "web/resolution_governor.h"

#include <algorithm>
#include <cmath>

namespace web {

namespace {

// The first step whose scale is at the floor.
const int kFloorStep = static_cast<int>(
    std::ceil(std::log(ResolutionGovernor::kMinScale) / std::log(ResolutionGovernor::kStep)));

}  // namespace

double ResolutionGovernor::scale() const {
  return std::max(kMinScale, std::pow(kStep, step_));
}

bool ResolutionGovernor::Settling(double intervalMs) {
  if (settleFrames_ <= 0 && settleMs_ <= 0) return false;
  --settleFrames_;
  settleMs_ -= intervalMs;
  return true;
}

bool ResolutionGovernor::Frame(double intervalMs) {
  if (intervalMs <= 0 || intervalMs > kGapMs) return false;
  if (Settling(intervalMs)) return false;
  sum_ += intervalMs;
  if (++count_ < kWindowFrames || sum_ < kWindowMs) return false;
  lastAverage_ = sum_ / count_;
  sum_ = 0;
  count_ = 0;
  const int next = Decide();
  if (next == step_) return false;
  step_ = next;
  settleMs_ = kSettleMs;
  settleFrames_ = kSettleFrames;
  return true;
}

int ResolutionGovernor::Decide() {
  const bool triedAgain = retrying_;
  const bool raised = raised_;
  retrying_ = raised_ = false;
  if (lastAverage_ > kSlowMs) {
    quickRun_ = 0;
    slowStep_ = std::max(slowStep_, step_);
    // A failed try waits twice as long for the next.
    if (triedAgain) retryAfter_ = std::min(kMaxRetryDecisions, 2 * retryAfter_);
    if (raised) return step_ + 1;  // back to the step below, which held
    // Drawing costs about the pixel count: down by the square root of the lateness, in steps.
    const double steps = std::log(std::sqrt(kTargetMs / lastAverage_)) / std::log(kStep);
    const int down = std::clamp(static_cast<int>(std::lround(steps)), 1, kMaxStepsDown);
    return std::min(kFloorStep, step_ + down);
  }
  if (triedAgain) retryAfter_ = kRetryDecisions;  // the try held: the device has room again
  if (lastAverage_ >= kQuickMs || step_ == 0) {
    quickRun_ = 0;
    return step_;
  }
  // A scale seen too slow is tried again only after a long quick run (the device cooled down,
  // another tab stopped).
  const bool seenSlow = step_ - 1 <= slowStep_;
  if (seenSlow && ++quickRun_ < retryAfter_) return step_;
  quickRun_ = 0;
  if (seenSlow) {
    // Only this step is tried: the ones above it wait for quick runs of their own.
    slowStep_ = std::max(-1, step_ - 2);
    retrying_ = true;
  }
  raised_ = true;
  return step_ - 1;
}

}  // namespace web
