// InstallCommitOnSignal: a stop signal ends the frame loop and the last frame is saved.
#include "engine/prefs/signal_commit.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/prefs/sqlite_pref_backend.h"
#include "prefs_test_support.h"

namespace engine {
namespace {

// Checks how a process reacts to stop signals by forking a child that runs a frame loop while the
// parent signals it. One-byte messages over a pipe set the order: the parent signals only after
// the child reports, then judges by the wait status and, for the clean stop, by reopening the same
// store. The handler's removal is checked in-process by comparing the installed action before,
// during and after.
class SignalCommitTest : public prefs_test::PrefsTest, public ::testing::WithParamInterface<int> {};

// The child runs frames like the game's loop; the parent signals it once it is running.
TEST_P(SignalCommitTest, StopsTheLoopCommitsAndExitsCleanly) {
  const int signal = GetParam();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Opened after the fork, since an SQLite connection must not be carried from parent to child.
    PrefStore store(std::make_unique<SqlitePrefBackend>(path));
    InstallCommitOnSignal(store);
    bool told = false;
    while (!StopRequested()) {
      store.SetInt("frames", store.GetInt("frames") + 1);
      store.Commit();
      // Sent after the handler is in place and one frame is committed, so the signal cannot meet
      // the default action and "frames" is at least 1.
      if (!told) told = write(ready[1], "r", 1) == 1;
    }
    // Changed after the loop: only the stop path's commit can save it.
    store.SetInt("stoppedBy", StopSignal());
    // _exit runs no destructors, so the store's own cleanup cannot do the saving; the exit code is
    // the commit's result, which the parent expects to be 0.
    _exit(CommitAfterStop());
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  kill(child, signal);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(ready[0]);
  close(ready[1]);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of exiting";
  EXPECT_EQ(WEXITSTATUS(status), 0);

  PrefStore store(std::make_unique<SqlitePrefBackend>(path));
  EXPECT_EQ(store.GetInt("stoppedBy"), signal);
  EXPECT_GT(store.GetInt("frames"), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalCommitTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) {
                           return info.param == SIGINT ? "Sigint" : "Sigterm";
                         });

TEST_F(SignalCommitTest, ASecondSignalEndsALoopThatDoesNotStop) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PrefStore store;
    InstallCommitOnSignal(store);
    bool told = false;
    for (;;) {  // never looks at StopRequested()
      if (!told) told = write(ready[1], "r", 1) == 1;
      // The "s" tells the parent that the first signal was handled and the loop still runs. Exit
      // code 3 would fail the WIFSIGNALED check.
      if (StopRequested() && write(ready[1], "s", 1) != 1) _exit(3);
      usleep(1000);
    }
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  kill(child, SIGTERM);
  ASSERT_EQ(read(ready[0], &c, 1), 1);  // the first signal only set the flag
  EXPECT_EQ(c, 's');
  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(ready[0]);
  close(ready[1]);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST(SignalCommit, RemovingRestoresThePreviousHandler) {
  struct sigaction before {};
  // A null new action only reads the current one.
  sigaction(SIGTERM, nullptr, &before);
  PrefStore store;
  InstallCommitOnSignal(store);
  struct sigaction during {};
  sigaction(SIGTERM, nullptr, &during);
  EXPECT_NE(during.sa_handler, before.sa_handler);
  RemoveCommitOnSignal();
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  EXPECT_FALSE(StopRequested());
}

}  // namespace
}  // namespace engine
