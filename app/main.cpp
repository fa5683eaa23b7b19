// forgeline: the game's command line. `sim` runs headless, `play` opens the window, `shot`
// renders a frame to PNG without a display, `prefs` lists a progress store, `autoplay` lets the
// bot play.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "app/option_checks.h"
#include "app/prefs_command.h"
#include "app/session_options.h"
#include "app/sim_command.h"
#include "engine/core/crash_report.h"
#include "engine/core/host_features.h"
#include "engine/prefs/store_location.h"
#include "engine/scene/scene_error.h"
#include "engine/scene/tuning.h"
#if FORGELINE_HAS_AUTOPLAY
#include "app/autoplay/autoplay_command.h"
#endif
#if FORGELINE_HAS_RENDER
#include "app/play_command.h"
#include "app/shot_command.h"
#endif

namespace {

// Exit code for what the caller got wrong: the options, a tuning override or the input script.
// Other errors caught in main end with 1.
constexpr int kUsageError = 2;

// Simulated time a run may ask for (about four months at 60 frames a second).
constexpr double kMaxSimSeconds = 1e7;

// crash-YYYYMMDD-HHMMSS-PID.txt in the state folder, named at start: the handler may not format.
std::string CrashReportPath() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // The process id keeps apart two runs started in the same second.
  return (std::filesystem::path(engine::UserStateFolder()) /
          ("crash-" + std::string(stamp) + "-" + std::to_string(::getpid()) + ".txt"))
      .string();
}

}  // namespace

int main(int argc, char** argv) {
#if FORGELINE_HOST_PROCESSES
  // Past a file-size limit (ulimit -f) a write then fails with EFBIG, which the store's retry and
  // the dump's write check handle; the signal's default would end the game on the spot.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // Installed before the options are read, so that it covers parsing as well as the run.
  engine::InstallCrashReport(CrashReportPath());
  CLI::App cli{"Forgeline: build dummies, sell them, grow the factory."};
  cli.set_version_flag("--version", "forgeline " FORGELINE_VERSION);
  // Exactly one subcommand: without one, parse throws and the process ends with 2. The run block
  // below can therefore test them one after another.
  cli.require_subcommand(1);

  // The option structs live in main because parsing writes into them through references after the
  // Add functions have returned.
  app::SimOptions sim;
  std::string simPrefs;
  CLI::App* simCmd = cli.add_subcommand("sim", "run the game headless and print state dumps");
  app::AddSessionOptions(*simCmd, sim.session, simPrefs);
  simCmd->add_option("--seconds", sim.seconds, "simulated seconds to run")
      ->check(app::SecondsUpTo(kMaxSimSeconds));
  simCmd->add_option("--dump", sim.dump, "write the state dump at the end to FILE, or - for stdout")
      ->check(app::NonEmptyPath());
  simCmd
      ->add_option("--dump-every", sim.dumpEvery,
                   "write a dump every S simulated seconds (JSON lines)")
      ->check(app::SecondsUpTo(kMaxSimSeconds, true));
  simCmd->add_flag("--quiet", sim.quiet, "print only warnings and errors");
  simCmd
      ->add_option("--mixdown", sim.mixdown,
                   "render the run's sound into FILE.wav (mono float, engine time, no device)")
      ->check(app::NonEmptyPath());

  std::string storePath;
  bool storeJson = false;
  CLI::App* prefsCmd = cli.add_subcommand("prefs", "list the keys of a progress store");
  prefsCmd->add_option("path", storePath, "store file")->required()->check(app::NonEmptyPath());
  prefsCmd->add_flag("--json", storeJson, "print JSON");

#if FORGELINE_HAS_AUTOPLAY
  autoplay::AutoplayOptions bot;
  std::string botPrefs;
  CLI::App* botCmd =
      cli.add_subcommand("autoplay", "let the bot play headless and write the balance report");
  autoplay::AddAutoplayOptions(*botCmd, bot, botPrefs);
#endif
#if FORGELINE_HAS_RENDER
  app::PlayOptions play;
  std::string playPrefs;
  CLI::App* playCmd = cli.add_subcommand("play", "play in a window");
  // Found without app:: because its PlayOptions argument lives in that namespace; AddShotOptions
  // is found the same way.
  AddPlayOptions(*playCmd, play, playPrefs);
  app::ShotOptions shot;
  std::string shotPrefs;
  CLI::App* shotCmd =
      cli.add_subcommand("shot", "render the frame after N simulated seconds to a PNG file");
  AddShotOptions(*shotCmd, shot, shotPrefs);
#endif

  try {
    // Help and version requests also leave parse as exceptions; cli.exit prints their text and
    // returns 0.
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = cli.exit(e);
    // CLI11 has different codes for different errors; here they all become 2.
    return code == 0 ? 0 : kUsageError;
  }

  // The specific types are caught before std::exception, which would otherwise take them:
  // ScriptError, for one, derives from std::runtime_error.
  try {
    // A subcommand converts to true when the command line named it.
    if (*simCmd) {
      // --prefs is read into a separate string and copied only when it was given; otherwise the
      // session keeps the value it had. Counting the option tells "left out" from "given but
      // empty".
      if (simCmd->count("--prefs")) sim.session.prefs = simPrefs;
      return app::RunSim(sim);
    }
    if (*prefsCmd) return RunPrefsCommand(storePath, storeJson, std::cout, std::cerr);
#if FORGELINE_HAS_AUTOPLAY
    if (*botCmd) {
      if (!botPrefs.empty()) bot.session.prefs = botPrefs;
      return autoplay::RunAutoplay(bot);
    }
#endif
#if FORGELINE_HAS_RENDER
    if (*playCmd) {
      if (playCmd->count("--prefs")) play.session.prefs = playPrefs;
      return app::RunPlay(play);
    }
    if (*shotCmd) {
      if (shotCmd->count("--prefs")) shot.session.prefs = shotPrefs;
      return app::RunShot(shot);
    }
#endif
  } catch (const engine::SceneError& e) {
    std::cerr << "error: the scene cannot be loaded: " << e.what() << "\n";
    return 1;
  } catch (const engine::TuningError& e) {
    std::cerr << "error: " << e.what() << "\n";
    // A bad value given as an override is the caller's mistake, hence 2; otherwise 1, as for a
    // scene that cannot be loaded.
    return e.fromOverride() ? kUsageError : 1;
  } catch (const app::ScriptError& e) {
    std::cerr << "error: the input script makes no sense: " << e.what() << "\n";
    // The script comes from the caller, so its errors count as usage errors; the message already
    // starts with the file's path.
    return kUsageError;
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
