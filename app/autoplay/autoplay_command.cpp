// `forgeline autoplay`: the loop (read the scene, let the planner move the finger, run the
// frame, check the invariants, note the timeline), the progress line and the report.
#include "app/autoplay/autoplay_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/autoplay/economy_plot.h"
#include "app/autoplay/invariants.h"
#include "app/autoplay/planner.h"
#include "app/autoplay/report.h"
#include "app/autoplay/strategies.h"
#include "app/autoplay/timeline.h"
#include "app/autoplay/touch_driver.h"
#include "app/autoplay/world_reader.h"
#include "app/input_recorder.h"
#include "app/session_options.h"
#include "engine/audio/audio_service.h"
#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/signal_commit.h"
#include "engine/scene/state_dump.h"
#include "game/foundation/progress_keys.h"

namespace autoplay {
namespace {

// RunAutoplay returns this at the very end, after the summary, report and dump are out, so a run
// that broke a rule still leaves its files behind. A failed recorder or prefs commit returns 1
// instead.
constexpr int kInvariantBroken = 3;
constexpr double kAfterEverything = 10;  // seconds played on once everything is bought

using WallClock = std::chrono::steady_clock;

// The books keep the store's total; the bot plans with the money label.
double StoredMoney(const engine::Engine& e) {
  return game::keys::Get(e.prefs(), game::keys::kTotalMoney);
}

// The size test comes before the rounding: 12345 becomes "12.3k" and -2500 "-2.5k", while 999.6 is
// still under 1000 and prints as "1000".
std::string Money(double v) {
  char buf[32];
  if (std::abs(v) >= 1000)
    std::snprintf(buf, sizeof buf, "%.1fk", v / 1000);
  else
    std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

// On a terminal the line is redrawn in place; in a log it is written once a simulated minute.
class ProgressLine {
 public:
  // The terminal test is on stderr, the stream Show() writes to, so redirecting stdout does not
  // change how the line is drawn.
  explicit ProgressLine(bool enabled) : enabled_(enabled), tty_(isatty(STDERR_FILENO) != 0) {}
  void Show(const WorldView& v, const Timeline& t, const Planner& planner, double speed) {
    if (!enabled_) return;
    const auto now = WallClock::now();
    // The two modes run on different clocks: a terminal is limited to one redraw per 250 ms of
    // wall time, a log to one line per minute of game time, however fast the simulation runs.
    if (tty_ ? now - lastShown_ < std::chrono::milliseconds(250) : v.time < nextLogged_) return;
    lastShown_ = now;
    // Rounds up to the next whole minute: a line written at 125 s sets 180, and so does one
    // written at exactly 120 s. Starting from 0 lets the first call through.
    nextLogged_ = std::floor(v.time / 60 + 1) * 60;
    char line[256];
    // The padded columns matter on a terminal: "\r" moves the cursor back without erasing, so a
    // shorter text has to overwrite the one before it with spaces.
    std::snprintf(line, sizeof line,
                  "autoplay %s  money %-7s zones %2d/%d  upgrades %2d  x%-4.0f %-28s",
                  Clock(v.time).c_str(), Money(v.money).c_str(), t.zonesBought(), kZoneCount,
                  t.upgradesBought(), speed, planner.goal().Describe().c_str());
    std::cerr << (tty_ ? "\r" : "") << line << (tty_ ? "" : "\n") << std::flush;
    shown_ = true;
  }
  // Show() leaves the cursor on the redrawn line, so the summary would start in the middle of it.
  // With nothing shown, or in a log where lines already end in a newline, there is nothing to
  // close.
  void End() {
    if (enabled_ && tty_ && shown_) std::cerr << "\n";
  }

 private:
  bool enabled_, tty_;
  bool shown_ = false;
  WallClock::time_point lastShown_{};
  double nextLogged_ = 0;
};

// The strings are the keys of RunInfo::activitySeconds, so kinds that share a string are added
// into one total. A kind not listed here counts as idle.
const char* ActivityOf(Goal::Kind kind) {
  switch (kind) {
    case Goal::Kind::Charge:
      return "charging";
    case Goal::Kind::Unload:
    case Goal::Kind::Gather:
      return "carrying";
    case Goal::Kind::Collect:
      return "collecting";
    case Goal::Kind::Look:
    case Goal::Kind::Buy:
    case Goal::Kind::Upgrade:
      return "buying";
    default:
      return "idle";
  }
}

// Walking overlaps the activities rather than being one of them: a frame steered towards a Charge
// goal adds its seconds both to "charging" and to walkingSeconds, so the two must not be summed.
void Account(RunInfo& run, const Planner& planner, const TouchDriver& finger, double seconds) {
  run.activitySeconds[ActivityOf(planner.goal().kind)] += seconds;
  if (finger.steering()) run.walkingSeconds += seconds;
}

// Tracks the longest stretch with money below the price of everything open.
void NoteWait(RunInfo& run, const WorldView& view, double& waitFrom) {
  // The caller keeps waitFrom between frames, with -1 for no wait running. With nothing left to
  // buy, the empty list counts as affordable and ends the wait. The record grows while the wait
  // lasts, so one still running at the end of the run counts too: short of money from 100 s to 130
  // s gives longestWait 30 and longestWaitFrom 100.
  const std::vector<Purchase> open = OpenPurchases(view);
  bool affordable = open.empty();
  for (const Purchase& p : open) affordable = affordable || view.money >= p.price;
  if (affordable) {
    waitFrom = -1;
    return;
  }
  if (waitFrom < 0) waitFrom = view.time;
  if (view.time - waitFrom > run.longestWait) {
    run.longestWait = view.time - waitFrom;
    run.longestWaitFrom = waitFrom;
  }
}

CLI::Validator Minutes() {
  return CLI::Validator(
      [](std::string& v) -> std::string {
        // An empty string tells CLI11 the value is accepted. std::stod stops at the first
        // character it cannot use, so the comparison with used rejects "10m"; it also parses "inf"
        // and "nan", which isfinite turns away. Text that is no number throws and falls through to
        // the message.
        try {
          size_t used = 0;
          const double d = std::stod(v, &used);
          if (used == v.size() && std::isfinite(d) && d > 0 && d <= 24 * 60) return {};
        } catch (const std::exception&) {
        }
        return "expected simulated minutes above 0 and at most 1440, got " + v;
      },
      "MINUTES");
}

}  // namespace

void AddAutoplayOptions(CLI::App& cmd, AutoplayOptions& o, std::string& prefsPath) {
  app::AddSessionOptions(cmd, o.session, prefsPath);
  cmd.add_option("--minutes", o.minutes, "simulated minutes at most (default 60)")
      ->check(Minutes());
  cmd.add_option("--report", o.report,
                 "folder for timeline.json, economy.png/.svg and the input script");
  cmd.add_option("--strategy", o.strategy,
                 "how the bot plays: default, cheapest (cheapest purchase first) or casual")
      ->check(CLI::IsMember(StrategyNames()));
  // The leading "!" makes CLI11 store false when the flag is given, so --keep-playing clears
  // untilDone and its default of true stands otherwise.
  cmd.add_flag("!--keep-playing", o.untilDone,
               "play all the minutes, even once everything is bought");
  cmd.add_flag("!--no-progress", o.progress, "no progress line on the terminal");
  cmd.add_option("--dump", o.dump, "write the state dump at the end to FILE (as sim --dump)");
  cmd.add_flag("--trace", o.trace,
               "log every goal the bot picks, with the frame and where the player stands");
}

int RunAutoplay(const AutoplayOptions& options) {
  engine::AudioService::SetOutput(engine::AudioOutput::Off);
  // The game's own debug lines would drown the progress line; warnings and errors still show.
  if (!options.session.verbose) engine::Log::SetQuiet(true);
  // Declared ahead of the planner, which is given a reference to it, so the strategy is destroyed
  // after the planner.
  std::unique_ptr<Strategy> strategy = MakeStrategy(options.strategy);
  namespace fs = std::filesystem;
  // Done before the simulation so that an unusable path fails at once and not after a long run.
  // The error code is not looked at because is_directory decides: a folder that already exists is
  // fine.
  if (!options.report.empty()) {
    std::error_code ec;
    fs::create_directories(options.report, ec);
    if (!fs::is_directory(options.report))
      throw std::runtime_error("cannot make the report folder " + options.report);
  }
  app::SessionOptions sessionOptions = options.session;
  sessionOptions.scriptFixesScreen = true;
  app::Session session(sessionOptions);
  engine::Engine& e = session.engine();
  engine::InstallCommitOnSignal(e.prefs());

  std::unique_ptr<app::InputRecorder> recorder;
  if (!options.report.empty())
    recorder = std::make_unique<app::InputRecorder>(
        (fs::path(options.report) / "input.txt").string(),
        "the touches of `forgeline autoplay --strategy " + options.strategy + " --seed " +
            std::to_string(options.session.seed) + "`");
  // Without a report folder the recorder is null and no touches are recorded. The driver gets a
  // raw pointer, so the recorder has to stay declared before it.
  TouchDriver finger(e, recorder.get());
  Planner planner(*strategy, finger);
  // The first frame writes the store's defaults; the books open after it.
  session.Step();
  WorldReader eyes;
  // Each pass of the loop plans on the view read after the frame before it, so the first pass
  // needs this one.
  WorldView view = eyes.Read(e);
  Invariants invariants(e);
  Timeline timeline(e);
  ProgressLine progress(options.progress);

  const auto wallStart = WallClock::now();
  // Rounded, not cut, so a fractional product does not lose a frame: 1.5 minutes at a target rate
  // of 60 is 5400 frames. The opening Step() above is not part of this count.
  const uint64_t frames =
      static_cast<uint64_t>(std::llround(options.minutes * 60 * e.time().targetFrameRate));
  double stopAt = -1;
  RunInfo run;
  double waitFrom = -1;  // since when nothing open has been affordable
  const double frameSeconds = 1.0 / e.time().targetFrameRate;
  std::string traced;
  bool everything = false;
  for (uint64_t i = 0; i < frames; ++i) {
    // Checked between frames, so a signal ends the loop in an orderly way and the summary, report
    // and final commit below still happen.
    if (engine::StopRequested()) {
      engine::Log::Warning("stopped by a signal at frame " + std::to_string(e.time().frameCount));
      break;
    }
    // The order within a pass matters: the finger is prepared, the planner moves it using the last
    // view, Step() runs the game on that touch, and the checks then look at the new view.
    finger.BeforeFrame();
    planner.Act(e, view);
    if (options.trace && planner.goal().Describe() != traced) {
      traced = planner.goal().Describe();
      std::cerr << Clock(view.time) << " frame " << view.frame << " at (" << view.player.x << ", "
                << view.player.z << ") money " << view.money << " carried " << view.carried << ": "
                << traced << " (saving for "
                << (planner.saving() ? planner.saving()->Label() : "nothing") << ")\n";
    }
    // Before Step() the planner's goal is the one chosen for this frame, so the frame's seconds go
    // to it.
    Account(run, planner, finger, frameSeconds);
    session.Step();
    view = eyes.Read(e);
    NoteWait(run, view, waitFrom);
    invariants.Check(e, view, finger.steering());
    timeline.NoteSaving(planner.saving() ? planner.saving()->Label() : "");
    // Has to follow invariants.Check(), which adds this frame's pickups and payments to the ledger
    // passed here.
    timeline.Observe(e, invariants.ledger());
    // The flag makes this happen once, so stopAt is not pushed back every frame: with the last
    // purchase at 1800 s, the loop ends at 1810 s unless --keep-playing is set or the minutes run
    // out first.
    if (!everything && EverythingBought(view, timeline.zonesBought())) {
      everything = true;
      timeline.MarkEverything(view.time, StoredMoney(e));
      stopAt = view.time + kAfterEverything;
    }
    const double wall = std::chrono::duration<double>(WallClock::now() - wallStart).count();
    // The speed is simulated seconds per wall second: 600 s played in 12 s shows as x50. The guard
    // avoids dividing by zero when no wall time has passed.
    progress.Show(view, timeline, planner, wall > 0 ? view.time / wall : 0);
    if (options.untilDone && stopAt >= 0 && view.time >= stopAt) break;
  }
  progress.End();

  run.seed = options.session.seed;
  run.balance = options.session.balance;
  run.strategy = options.strategy;
  run.minutesAsked = options.minutes;
  run.simulatedSeconds = e.time().frameTime;
  run.frames = e.time().frameCount;
  run.wallSeconds = std::chrono::duration<double>(WallClock::now() - wallStart).count();
  run.goalsDropped = planner.goalsDropped();
  run.detours = planner.detours();
  run.everything = everything;
  run.finalMoney = StoredMoney(e);
  PrintSummary(std::cout, run, timeline, invariants);
  if (!options.report.empty()) {
    const fs::path dir(options.report);
    WriteTimelineJson((dir / "timeline.json").string(), run, timeline, invariants);
    WriteEconomyPlot(
        timeline,
        "Forgeline economy: strategy " + options.strategy + ", seed " + std::to_string(run.seed),
        (dir / "economy.png").string(), (dir / "economy.svg").string());
    // The timeline and the plot are already on disk here, so a recorder that fails to finish costs
    // the exit code but not those files.
    if (recorder && !recorder->Finish()) return 1;
    std::cout << "  report: " << (dir / "timeline.json").string() << ", "
              << (dir / "economy.png").string() << ", " << (dir / "economy.svg").string() << ", "
              << (dir / "input.txt").string() << "\n";
  }
  if (!options.dump.empty()) {
    std::ofstream out(options.dump, std::ios::trunc);
    out << engine::DumpState(e).dump(2) << "\n";
    // The stream buffers its output, so a full disk may show up only when it is flushed; testing
    // the stream before this could miss it.
    out.flush();
    if (!out) throw std::runtime_error("cannot write the dump to " + options.dump);
  }
  // A failed commit takes precedence: the run returns 1 even when an invariant broke as well.
  if (!e.prefs().Commit()) return 1;
  return invariants.violations().empty() ? 0 : kInvariantBroken;
}

}  // namespace autoplay
