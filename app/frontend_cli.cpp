// Command-line options of `play` and `shot` (kept apart: CLI11 is slow to compile).
#include <CLI/CLI.hpp>
#include <cmath>
#include <filesystem>

#include "app/option_checks.h"
#include "app/play_command.h"
#include "app/session_options.h"
#include "app/shot_command.h"

namespace app {
namespace {

// CLI11 takes an empty string as a pass and other text as the error to show. AddSize relies on
// this check running before its callback.
CLI::Validator SizeValidator() {
  return CLI::Validator(
      [](std::string& v) -> std::string {
        if (ParseFrameSize(v)) return {};
        return "expected WIDTHxHEIGHT such as 540x960, each side " + std::to_string(kMinSide) +
               " to " + std::to_string(kMaxSide) + " pixels, got " + v;
      },
      "WxH");
}

CLI::Validator Seconds(double max) {
  return CLI::Validator(
      [max](std::string& v) -> std::string {
        try {
          size_t used = 0;
          const double d = std::stod(v, &used);
          // stod stops at the first character it cannot use, so `used` must reach the end: "5s"
          // gives 5 with 1 of 2 characters used and is refused. It also reads "inf" and "nan",
          // hence isfinite.
          if (used == v.size() && std::isfinite(d) && d >= 0 && d <= max) return {};
        } catch (const std::exception&) {
        }
        // The cast drops the decimals to_string would add: 1e6 prints as 1000000.
        return "expected seconds from 0 to " + std::to_string(static_cast<long>(max)) + ", got " +
               v;
      },
      "SECONDS");
}

// Checked while the options are parsed, so a bad path ends the command before any frame is
// simulated.
CLI::Validator WritablePngPath() {
  return CLI::Validator(
      [](std::string& v) -> std::string {
        namespace fs = std::filesystem;
        const fs::path p(v);
        // "shots/" has an empty filename and is refused here.
        if (p.filename().empty() || fs::is_directory(p))
          return "expected a file name for the PNG, got " + v;
        // A bare "out.png" has no parent path, so the current folder is tested instead.
        const fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
        if (!fs::is_directory(dir)) return "the folder " + dir.string() + " does not exist";
        return {};
      },
      "FILE.png");
}

// `size` is captured by reference, so it must outlive the parse. The dereference needs no test:
// the validator runs first and lets through just what ParseFrameSize accepts.
void AddSize(CLI::App& cmd, FrameSize& size) {
  cmd.add_option_function<std::string>(
         "--size", [&size](const std::string& v) { size = *ParseFrameSize(v); },
         "frame size in pixels, WIDTHxHEIGHT (default 540x960)")
      ->check(SizeValidator());
}

}  // namespace

void AddPlayOptions(CLI::App& cmd, PlayOptions& o, std::string& prefsPath) {
  // This must come first: get_option below throws when --script is not yet registered on the
  // command.
  AddSessionOptions(cmd, o.session, prefsPath);
  AddSize(cmd, o.size);
  cmd.add_option("--samples", o.samples,
                 "multisampling, 0 for none (default: 4 on a GPU, an edge-smoothing pass on a "
                 "software rasteriser)")
      ->check(CLI::Range(0, 16));
  cmd.add_flag("--frame-stats", o.frameStats,
               "print the frame rate (median, 99th percentile) and the first frame's time on exit");
  cmd.add_flag("--debug", o.debug, "debug keys: F1 overlay, F5/F6 win and lose screens");
  cmd.add_option("--exit-after", o.exitAfter,
                 "close the window after this many seconds (of game time with --record or "
                 "--script)")
      ->check(Seconds(1e6));
  cmd.add_option("--dump", o.dump, "write the state dump to FILE when the window closes")
      ->check(NonEmptyPath());
  cmd.add_option("--record", o.record,
                 "write the session's input to FILE as an input script (sim --script replays it)")
      ->excludes(cmd.get_option("--script"));
}

void AddShotOptions(CLI::App& cmd, ShotOptions& o, std::string& prefsPath) {
  cmd.add_option("file", o.output, "PNG file to write")->required()->check(WritablePngPath());
  AddSessionOptions(cmd, o.session, prefsPath);
  cmd.add_option("--seconds", o.seconds, "simulated seconds before the frame is taken (default 1)")
      ->check(Seconds(1e5));
  AddSize(cmd, o.size);
  cmd.add_option("--samples", o.samples, "multisampling, 0 for none (default 4)")
      ->check(CLI::Range(0, 16));
}

}  // namespace app
