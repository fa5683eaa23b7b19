// Report: the run's results as timeline.json and as a summary table for the terminal.
#pragma once

#include <ostream>
#include <string>

#include "app/autoplay/invariants.h"
#include "app/autoplay/timeline.h"

namespace autoplay {

struct RunInfo {
  uint64_t seed = 1;
  std::string strategy;
  double minutesAsked = 0;
  double simulatedSeconds = 0;
  uint64_t frames = 0;
  double wallSeconds = 0;
  int goalsDropped = 0;
  int detours = 0;
  bool everything = false;
  double finalMoney = 0;
};

// Writes DIR/timeline.json; throws std::runtime_error when it cannot be written.
void WriteTimelineJson(const std::string& path, const RunInfo& run, const Timeline& timeline,
                       const Invariants& invariants);
// The milestones, the totals and every broken invariant, as aligned columns.
void PrintSummary(std::ostream& out, const RunInfo& run, const Timeline& timeline,
                  const Invariants& invariants);
// "12:05" for 725 s.
std::string Clock(double seconds);

}  // namespace autoplay
