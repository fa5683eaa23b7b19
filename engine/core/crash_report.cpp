#include "engine/core/crash_report.h"

#include "engine/core/host_features.h"

#if FORGELINE_HOST_PROCESSES
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "engine/core/log.h"
#endif

namespace engine {

#if FORGELINE_HOST_PROCESSES
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

char gPath[PATH_MAX];
struct sigaction gPrevious[NSIG];
// A stack of its own: a stack overflow's SIGSEGV has no room left on the thread's stack.
alignas(16) char gAltStack[256 * 1024];

void Put(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void PutBytes(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV (invalid memory access)";
    case SIGABRT:
      return "SIGABRT (aborted)";
    case SIGBUS:
      return "SIGBUS (bad memory access)";
    case SIGFPE:
      return "SIGFPE (arithmetic error)";
  }
  return "a signal";
}

// mkdir -p of the report's folder, with a copy of the path cut at each '/'.
void MakeFolders() {
  char folder[PATH_MAX];
  const char* slash = std::strrchr(gPath, '/');
  if (!slash) return;
  const size_t length = static_cast<size_t>(slash - gPath);
  for (size_t i = 1; i <= length; ++i) {
    if (i < length && gPath[i] != '/') continue;
    std::memcpy(folder, gPath, i);
    folder[i] = '\0';
    ::mkdir(folder, 0700);
  }
}

void WriteReport(int fd, int sig) {
  Put(fd, "forgeline crashed: ");
  Put(fd, SignalName(sig));
  Put(fd, "\n\nbacktrace:\n");
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, count, fd);
  Put(fd, "\nlast log lines:\n");
  // Read as it stands: a crash inside the log itself may leave one line half written.
  const LogRing& ring = Log::Recent();
  const size_t first =
      ring.size() > size_t(kCrashReportLogLines) ? ring.size() - kCrashReportLogLines : 0;
  for (size_t i = first; i < ring.size(); ++i) {
    Put(fd, LogLevelPrefix(ring[i].level));
    PutBytes(fd, ring[i].message.data(), ring[i].message.size());
    Put(fd, "\n");
  }
}

void OnCrash(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  MakeFolders();
  const int fd = ::open(gPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    WriteReport(fd, sig);
    ::close(fd);
  }
  Put(STDERR_FILENO, "forgeline crashed: ");
  Put(STDERR_FILENO, SignalName(sig));
  Put(STDERR_FILENO,
      fd >= 0 ? "; the backtrace and the last log lines are in " : "; could not write ");
  Put(STDERR_FILENO, gPath);
  Put(STDERR_FILENO, "\n");
  // On to the handler that was there before. A signal that was sent (kill, raise, abort) is
  // sent again; a fault happens again when the faulting instruction runs on return.
  ::sigaction(sig, &gPrevious[sig], nullptr);
  errno = savedErrno;
  if (info == nullptr || info->si_code <= 0 || sig == SIGABRT) ::raise(sig);
}

}  // namespace

void InstallCrashReport(const std::string& reportPath) {
  if (reportPath.size() >= sizeof gPath) return;
  std::memcpy(gPath, reportPath.c_str(), reportPath.size() + 1);
  // The first backtrace() loads the unwinder, which allocates: not inside the handler.
  void* warmUp[4];
  ::backtrace(warmUp, 4);
  stack_t stack{};
  stack.ss_sp = gAltStack;
  stack.ss_size = sizeof gAltStack;
  ::sigaltstack(&stack, nullptr);
  for (int sig : kSignals) {
    struct sigaction action {};
    action.sa_sigaction = OnCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, &gPrevious[sig]);
  }
}

#else

void InstallCrashReport(const std::string&) {}

#endif

}  // namespace engine
