// `forgeline sim`: the headless runner. Runs simulated time as fast as the CPU allows,
// deterministically for a seed and a script, and writes state dumps.
#pragma once

#include <string>

#include "app/session.h"

namespace app {

struct SimOptions {
  SessionOptions session;
  double seconds = 5;
  std::string dump;      // file, "-" for stdout, empty for none
  double dumpEvery = 0;  // > 0: a dump every S simulated seconds (JSON lines)
  bool quiet = false;
  std::string mixdown;  // non-empty: render the run's sound into this WAV file (engine time)
};

// Returns the process exit code (0 success, 1 the run failed).
int RunSim(const SimOptions& options);

}  // namespace app
