/*
 * Sends each log line to a ring of recent lines, to an optional debug file and to stderr. The
 * settings, the error count and the open file sit in one process-wide State that the Log methods
 * share. Naming a debug file only records its path; the next line written creates and opens it,
 * and for a session file also prunes older ones. Quiet, verbose and echo filter stderr alone,
 * since the ring and the file are served before those checks.
 */
#include "engine/core/log.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/private_files.h"

namespace engine {
namespace {
constexpr size_t kRecentMax = 256;

struct State {
  LogRing recent{kRecentMax};
  int errors = 0;
  bool quiet = false;
  bool echo = true;
  bool verbose = false;
  std::string filePath;
  bool sessionFile = false;  // named by SetDebugFolder: older sessions' files are pruned
  std::ofstream file;
  // Set when opening fails, so that later lines neither retry nor warn again; SetDebugFile clears
  // it for a new path.
  bool fileFailed = false;
};
// Built on first use, so a static constructor elsewhere can already log.
State& state() {
  static State s;
  return s;
}

constexpr const char* kSessionPrefix = "debug-";
constexpr const char* kSessionSuffix = ".log";

// Session files sort by name in the order they were made (time, then pid): all but the newest
// kKeptSessionLogs go. A file a running session still writes is only unlinked; it keeps writing.
void PruneSessionLogs(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::vector<fs::path> logs;
  std::error_code ec;
  // With `ec`, a folder that cannot be opened gives an empty loop instead of an exception.
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    // The size check keeps the subtraction in the suffix comparison from wrapping below zero.
    if (name.rfind(kSessionPrefix, 0) == 0 && name.size() > std::strlen(kSessionSuffix) &&
        name.compare(name.size() - std::strlen(kSessionSuffix), std::string::npos,
                     kSessionSuffix) == 0)
      logs.push_back(e.path());
  }
  std::sort(logs.begin(), logs.end());
  // With 12 files and 10 kept, i = 0 and 1 go. Adding on the left, rather than subtracting from
  // the unsigned size, keeps a folder of fewer than ten from wrapping round.
  for (size_t i = 0; i + Log::kKeptSessionLogs < logs.size(); ++i) fs::remove(logs[i], ec);
}

// "12:04:31.250 " in local time.
std::string TimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d ", local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<int>(ms.count()));
  return text;
}

// Opened at the first line so that a run that logs nothing leaves no file behind.
std::ofstream* DebugFile(State& s) {
  if (s.filePath.empty() || s.fileFailed) return nullptr;
  if (!s.file.is_open()) {
    const std::filesystem::path folder = std::filesystem::path(s.filePath).parent_path();
    CreatePrivateFolders(folder.string());
    // Made before the stream opens it, since the stream would create it with the umask's mode. It
    // also has to exist before the pruning, so that it counts among the files kept.
    CreatePrivateFileIfMissing(s.filePath);
    if (s.sessionFile) PruneSessionLogs(folder);
    s.file.open(s.filePath, std::ios::out | std::ios::trunc);
    if (!s.file) {
      s.fileFailed = true;
      if (s.echo)
        std::fprintf(stderr, "warning: cannot write the debug log %s\n", s.filePath.c_str());
      return nullptr;
    }
  }
  return &s.file;
}

}  // namespace

void Log::Write(LogLevel level, const std::string& message) {
  State& s = state();
  if (level == LogLevel::Error) ++s.errors;
  s.recent.Push(level, message);
  // Flushed at each line, so lines already logged are out of the stream's buffer if the process
  // dies.
  if (std::ofstream* file = DebugFile(s))
    *file << TimeOfDay() << LogLevelPrefix(level) << message << '\n' << std::flush;
  if (!s.echo) return;
  if (level == LogLevel::Debug && !s.verbose) return;
  if (level == LogLevel::Info && s.quiet) return;
  std::fprintf(stderr, "%s%s\n", LogLevelPrefix(level), message.c_str());
}

const LogRing& Log::Recent() {
  return state().recent;
}
void Log::ClearRecent() {
  state().recent.clear();
  state().errors = 0;
}
int Log::ErrorCount() {
  return state().errors;
}
void Log::SetQuiet(bool quiet) {
  state().quiet = quiet;
}
void Log::SetEcho(bool echo) {
  state().echo = echo;
}
void Log::SetVerbose(bool verbose) {
  state().verbose = verbose;
}

void Log::SetDebugFile(const std::string& path) {
  State& s = state();
  // DebugFile opens a path only while no stream is open, so without this close, lines would keep
  // going to the old file.
  if (s.file.is_open()) s.file.close();
  s.filePath = path;
  s.sessionFile = false;
  s.fileFailed = false;
}

void Log::SetDebugFolder(const std::string& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  SetDebugFile(
      (std::filesystem::path(folder) / Str(kSessionPrefix, stamp, "-", ::getpid(), kSessionSuffix))
          .string());
  // Must follow SetDebugFile, which resets the flag.
  state().sessionFile = true;
}

const std::string& Log::DebugFilePath() {
  return state().filePath;
}

const char* LogLevelPrefix(LogLevel level) {
  switch (level) {
    case LogLevel::Error:
      return "error: ";
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Debug:
      return "debug: ";
    case LogLevel::Info:
      break;
  }
  return "";
}

}  // namespace engine
