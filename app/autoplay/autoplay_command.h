// `forgeline autoplay`: the bot plays the factory headless through the player's touch input
// for a number of simulated minutes, checks the game's invariants as it goes, shows a progress
// line and writes the balance report (timeline, summary, economy plot).
#pragma once

#include <string>

#include "app/session.h"

namespace CLI {
class App;
}

namespace autoplay {

struct AutoplayOptions {
  app::SessionOptions session;
  double minutes = 60;
  std::string report;  // folder for timeline.json, economy.png/.svg, input.txt; empty: none
  std::string strategy = "default";
  bool untilDone = true;  // stop once everything is bought
  bool progress = true;   // the progress line on stderr
  bool trace = false;     // each goal change on stderr
  std::string dump;       // the state dump at the end to this file, as `sim --dump` writes it
};

void AddAutoplayOptions(CLI::App& cmd, AutoplayOptions& options, std::string& prefsPath);
// The exit code: 0 when the run held every invariant, 3 when one broke, 1/2 for bad input.
int RunAutoplay(const AutoplayOptions& options);

}  // namespace autoplay
