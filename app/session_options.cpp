// The command-line options every session command shares.
#include "app/session_options.h"

#include "app/option_checks.h"

namespace app {

// CLI11 holds references to `s` and `prefsPath` and fills them while parsing, so both must outlive
// the parse.
void AddSessionOptions(CLI::App& cmd, SessionOptions& s, std::string& prefsPath) {
  cmd.add_option("--scene", s.scene, "scene file (default: the factory)")->check(RegularFile());
  auto* prefs = cmd.add_option("--prefs", prefsPath,
                               "progress store file (default: the user's data directory)")
                    ->check(NonEmptyPath());
  // Giving both --fresh and --prefs is a parse error, so neither silently overrides the other.
  cmd.add_flag("--fresh", s.fresh, "use a throw-away store in memory")->excludes(prefs);
  cmd.add_option("--seed", s.seed, "random seed")->check(Unsigned64());
  cmd.add_option("--script", s.script, "timed input script (format in README.md, Input scripts)")
      ->check(RegularFile());
  // Each --set takes one value, which keeps it from swallowing the words after it, and TakeAll
  // gathers the repeats instead of rejecting them.
  cmd.add_option("--set", s.balance,
                 "change a balance entry, e.g. zones.iron.price=1500 (repeatable; the entries are "
                 "in balance.json beside the scene)")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  cmd.add_flag("--verbose", s.verbose,
               "print the game's debug lines (always in the session's log in the state folder)");
}

}  // namespace app
