// The stop flag behind InstallCommitOnSignal and the commit that follows it.
#include "engine/prefs/signal_commit.h"

#include <signal.h>

#include <csignal>
#include <cstring>
#include <iterator>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

namespace engine {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};
// The type the language lets a handler write while normal code reads it.
volatile std::sig_atomic_t gStopSignal = 0;
// Filled by the first install, in the order of kSignals; removal relies on the same index.
struct sigaction gPrevious[std::size(kSignals)];
bool gInstalled = false;
PrefStore* gStore = nullptr;

extern "C" void OnStopSignal(int sig) {
  // One flag serves both signals, so SIGTERM after SIGINT also counts as the second.
  if (gStopSignal == 0) {
    gStopSignal = sig;
    return;
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
  // The signal is blocked while its handler runs, so the default action strikes as the handler
  // returns.
  raise(sig);
}

}  // namespace

void InstallCommitOnSignal(PrefStore& store) {
  gStore = &store;
  gStopSignal = 0;
  // Installing twice would save OnStopSignal as its own predecessor and lose the real one.
  if (gInstalled) return;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a frame's blocking calls finish; the loop sees the flag after it
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &gPrevious[i]);
  gInstalled = true;
}

bool StopRequested() {
  return gStopSignal != 0;
}
int StopSignal() {
  return gStopSignal;
}

int CommitAfterStop() {
  // Without a store there is nothing to save, which counts as success.
  bool saved = !gStore || gStore->Commit();
  if (saved && gStopSignal != 0 && gStore)
    Log::Info(Str("stopped by ", strsignal(gStopSignal), "; progress saved to ",
                  gStore->backend().Describe()));
  // Comes last because it clears gStore, used above. gStopSignal stays set, so StopSignal() still
  // answers afterwards.
  RemoveCommitOnSignal();
  return saved ? 0 : 1;
}

void RemoveCommitOnSignal() {
  if (gInstalled) {
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
  }
  gInstalled = false;
  gStore = nullptr;
}

}  // namespace engine
