#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
struct State {
  std::deque<Log::Entry> recent;
  int errors = 0;
  bool quiet = false;
  bool echo = true;
};
State& state() {
  static State s;
  return s;
}
constexpr size_t kRecentMax = 256;
}  // namespace

void Log::Write(LogLevel level, const std::string& message) {
  State& s = state();
  if (level == LogLevel::Error) ++s.errors;
  s.recent.push_back({level, message});
  if (s.recent.size() > kRecentMax) s.recent.pop_front();
  if (!s.echo || (s.quiet && level == LogLevel::Info)) return;
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
}

const std::deque<Log::Entry>& Log::Recent() { return state().recent; }
void Log::ClearRecent() {
  state().recent.clear();
  state().errors = 0;
}
int Log::ErrorCount() { return state().errors; }
void Log::SetQuiet(bool quiet) { state().quiet = quiet; }
void Log::SetEcho(bool echo) { state().echo = echo; }

}  // namespace engine
