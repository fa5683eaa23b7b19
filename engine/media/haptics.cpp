// Haptics pulse counting.
#include "engine/media/haptics.h"

#include "engine/core/engine.h"

namespace engine {

// Counts pulses by kind and times the on-screen cue. Pulses fired while disabled only raise the
// dropped count; delivered ones update the totals and take the frame's time as their stamp. The
// cue test and the gap rule both measure from the same stored start time.
void Haptics::Pulse(HapticPulse kind) {
  if (kind == HapticPulse::None) return;
  if (!enabled_) {
    ++stats_.dropped;
    return;
  }
  switch (kind) {
    case HapticPulse::Light:
      ++stats_.light;
      break;
    case HapticPulse::Medium:
      ++stats_.medium;
      break;
    case HapticPulse::Selection:
      ++stats_.selection;
      break;
    case HapticPulse::None:
      break;
  }
  ++stats_.delivered;
  stats_.lastPulse = kind;
  const double now = engine().time().frameTime;
  stats_.lastPulseTime = now;
  // After a cue begins at 10.0 s, a Medium pulse at 11.5 s still counts as delivered but leaves
  // cueStart_ alone; one at 12.0 s starts a new cue.
  if (kind != HapticPulse::Light && (cueStart_ < 0 || now - cueStart_ >= kCueGapSeconds))
    cueStart_ = now;
}

void Haptics::ReportStats(std::vector<std::pair<std::string, double>>& out) const {
  out.emplace_back("haptics.enabled", enabled_ ? 1 : 0);
  out.emplace_back("haptics.light", stats_.light);
  out.emplace_back("haptics.medium", stats_.medium);
  out.emplace_back("haptics.selection", stats_.selection);
  out.emplace_back("haptics.dropped", stats_.dropped);
}

bool Haptics::cueActive() const {
  return cueStart_ >= 0 && engine().time().frameTime - cueStart_ < kCueSeconds;
}

}  // namespace engine
