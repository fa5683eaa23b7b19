// A crash report: on SIGSEGV, SIGABRT, SIGBUS or SIGFPE the handler writes the signal, a
// backtrace (glibc's backtrace_symbols_fd) and the last log lines to a file, says on stderr where
// it is, and hands the signal on to the handler that was there before: the default one (the
// process ends by the signal, a core dump as the system is set up) or a sanitizer's, which then
// reports as it would have. Only async-signal-safe calls run in the handler; the path and the
// alternate stack are made at install.
#pragma once

#include <string>

namespace engine {

// `reportPath`: the file to write on a crash (its folder is made then, 0700; the file 0600).
// Installs nothing where the host has no signals (FORGELINE_HOST_PROCESSES).
void InstallCrashReport(const std::string& reportPath);

// The lines of the log the report ends with.
inline constexpr int kCrashReportLogLines = 40;

}  // namespace engine
