// SIGINT/SIGTERM end a run with its progress saved. The handler only records the signal: SQLite,
// the heap and the log are off limits inside a handler. The frame loop polls StopRequested()
// between frames and, once it has left the loop, calls CommitAfterStop() on the same thread:
//
//   engine::InstallCommitOnSignal(engine.prefs());
//   while (!engine::StopRequested()) engine.Step();
//   return engine::CommitAfterStop();  // 0: saved, the process exits cleanly
//
// A second signal while the first waits for the loop ends the process at once with the
// signal's default action; the store then holds the last committed frame, never half of one.
#pragma once

namespace engine {

class PrefStore;

// Installs the handlers (once; later calls only switch the store) and clears a previous request.
// `store` must stay alive until CommitAfterStop() or RemoveCommitOnSignal().
void InstallCommitOnSignal(PrefStore& store);
bool StopRequested();
// The signal that asked to stop (SIGINT or SIGTERM), 0 if none.
int StopSignal();
// Commits the store, restores the previous handlers and returns the exit status: 0 when the
// progress is saved, 1 when the commit failed (the store has logged why).
int CommitAfterStop();
// Restores the previous handlers without committing.
void RemoveCommitOnSignal();

}  // namespace engine
