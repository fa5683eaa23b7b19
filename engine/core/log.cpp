#include "engine/core/log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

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
  std::ofstream file;
  bool fileFailed = false;
};
State& state() {
  static State s;
  return s;
}
const char* Prefix(LogLevel level) {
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

// Opened at the first line so that a run that logs nothing leaves no file behind.
std::ofstream* DebugFile(State& s) {
  if (s.filePath.empty() || s.fileFailed) return nullptr;
  if (!s.file.is_open()) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(s.filePath).parent_path(), ec);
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
  if (std::ofstream* file = DebugFile(s)) *file << Prefix(level) << message << '\n' << std::flush;
  if (!s.echo) return;
  if (level == LogLevel::Debug && !s.verbose) return;
  if (level == LogLevel::Info && s.quiet) return;
  std::fprintf(stderr, "%s%s\n", Prefix(level), message.c_str());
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
  if (s.file.is_open()) s.file.close();
  s.filePath = path;
  s.fileFailed = false;
}

}  // namespace engine
