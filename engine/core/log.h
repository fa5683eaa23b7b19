// Debug log: one line per message on stderr (unless quiet), and a ring of recent messages that
// tests and the debug overlay read. Debug lines (values the game traces while it runs) stay out
// of a player's terminal: they go to the debug file when one is set, and to stderr only when
// verbose.
#pragma once

#include <functional>
#include <sstream>
#include <string>

#include "engine/core/log_ring.h"

namespace engine {

// What a line of `level` starts with ("error: ", "warning: ", "debug: ", nothing for info): a
// literal, so the crash handler may use it too.
const char* LogLevelPrefix(LogLevel level);

class Log {
 public:
  static void Debug(const std::string& message) { Write(LogLevel::Debug, message); }
  static void Info(const std::string& message) { Write(LogLevel::Info, message); }
  static void Warning(const std::string& message) { Write(LogLevel::Warning, message); }
  static void Error(const std::string& message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, const std::string& message);

  using Entry = LogEntry;
  // The last 256 lines, oldest first.
  static const LogRing& Recent();
  static void ClearRecent();
  static int ErrorCount();
  // Quiet drops Info lines from stderr (they still reach Recent()).
  static void SetQuiet(bool quiet);
  static void SetEcho(bool echo);  // false: nothing goes to stderr (tests)
  // Debug lines on stderr as well (`--verbose`).
  static void SetVerbose(bool verbose);
  // Every line from now on is appended to `path` too, with the time of day before it (the file
  // is emptied when the first line comes, and its folder created 0700); empty stops. A file that
  // cannot be written is said once as a warning and then left alone.
  static void SetDebugFile(const std::string& path);
  // This session's own file in `folder`: debug-YYYYMMDD-HHMMSS-PID.log, so that concurrent runs
  // never share one. When the file is made, the oldest session files beyond kKeptSessionLogs
  // are removed.
  static void SetDebugFolder(const std::string& folder);
  static constexpr int kKeptSessionLogs = 10;
  // The debug file set (made or not yet); empty when none.
  static const std::string& DebugFilePath();
};

// Builds a message from pieces: Log::Info(Str("charge ", 0.5f)).
template <class... A>
std::string Str(const A&... parts) {
  std::ostringstream s;
  (s << ... << parts);
  return s.str();
}

}  // namespace engine
