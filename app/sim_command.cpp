#include "app/sim_command.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>

#include "engine/audio/audio_service.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/signal_commit.h"
#include "engine/scene/state_dump.h"

namespace app {
namespace {

// Writes dumps to a file or stdout and checks every write: a full disk or a file that refuses
// data ends the run with an error instead of an empty "success".
class DumpWriter {
 public:
  explicit DumpWriter(const std::string& target)
      : target_(target == "-" ? "standard output" : target) {
    if (target.empty()) return;
    if (target == "-") {
      out_ = &std::cout;
      return;
    }
    file_.open(target, std::ios::trunc);
    if (!file_) throw std::runtime_error("cannot write the dump to " + target);
    out_ = &file_;
  }
  // One dump per line when `compact`, so a series reads as JSON lines.
  void Write(const engine::Engine& e, bool compact) {
    if (!out_) return;
    errno = 0;
    *out_ << engine::DumpState(e).dump(compact ? -1 : 2) << "\n";
    out_->flush();
    if (!*out_) Failed();
  }
  // The last data reaches the file (or fails) at close; stdout is checked by its flush above.
  void Finish() {
    if (out_ != &file_) return;
    errno = 0;
    file_.close();
    if (!file_) Failed();
  }

 private:
  [[noreturn]] void Failed() {
    throw std::runtime_error("could not write the dump to " + target_ + ": " +
                             (errno ? std::strerror(errno) : "write failed"));
  }
  std::string target_;
  std::ofstream file_;
  std::ostream* out_ = nullptr;
};

}  // namespace

int RunSim(const SimOptions& options) {
  engine::Log::SetQuiet(options.quiet);
  engine::AudioService::SetOutput(engine::AudioOutput::Off);  // headless: nobody listens
  SessionOptions sessionOptions = options.session;
  sessionOptions.scriptFixesScreen = true;
  Session session(sessionOptions);
  engine::Engine& e = session.engine();
  engine::InstallCommitOnSignal(e.prefs());
  DumpWriter dump(options.dump);
  engine::AudioService& audio = e.Get<engine::AudioService>();
  if (!options.mixdown.empty()) {
    if (std::string error = audio.StartMixdown(options.mixdown); !error.empty())
      throw std::runtime_error(error);
  }
  const bool series = options.dumpEvery > 0;
  const uint64_t frames =
      static_cast<uint64_t>(std::llround(options.seconds * e.time().targetFrameRate));
  const uint64_t every =
      series ? std::max<uint64_t>(1, std::llround(options.dumpEvery * e.time().targetFrameRate))
             : 0;
  for (uint64_t i = 0; i < frames; ++i) {
    if (engine::StopRequested()) {
      engine::Log::Warning("stopped by a signal at frame " + std::to_string(e.time().frameCount) +
                           "; progress saved");
      break;
    }
    session.Step();
    if (series && e.time().frameCount % every == 0) dump.Write(e, true);
  }
  if (!series) dump.Write(e, false);
  dump.Finish();
  if (!options.mixdown.empty()) {
    const float peak = audio.mixdownPeak();
    if (std::string error = audio.FinishMixdown(); !error.empty()) throw std::runtime_error(error);
    if (!options.quiet)
      engine::Log::Info("wrote the mix to " + options.mixdown + " (peak " +
                        (peak > 0 ? std::to_string(20 * std::log10(peak)) + " dBFS" : "silence") +
                        ")");
  }
  if (!e.prefs().Commit()) return 1;
  if (!options.quiet)
    engine::Log::Info("simulated " + std::to_string(e.time().frameTime) + " s (" +
                      std::to_string(e.time().frameCount) + " frames) of " + session.scenePath());
  return 0;
}

}  // namespace app
