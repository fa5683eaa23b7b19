// Report: the run's results as timeline.json and as a summary table for the terminal.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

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
  // Simulated seconds by what the bot was doing (charging, carrying, collecting, buying, idle),
  // and the share of them spent walking.
  std::map<std::string, double> activitySeconds;
  double walkingSeconds = 0;
  // The longest stretch in which nothing open was affordable (seconds), and when it began.
  double longestWait = 0;
  double longestWaitFrom = 0;
  std::vector<std::string> balance;  // the --set overrides of the run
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
