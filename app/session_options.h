// The command-line options every session command shares (sim, play, shot): scene, store, seed
// and input script.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "app/session.h"

namespace app {

// Adds --scene, --prefs, --fresh, --seed and --script to `cmd`. `--prefs` lands in `prefsPath`
// (empty when not given) for the caller to copy into `s.prefs` after parsing.
void AddSessionOptions(CLI::App& cmd, SessionOptions& s, std::string& prefsPath);

}  // namespace app
