// A writer killed with SIGKILL at arbitrary moments never leaves half a frame in the store and
// never loses a frame whose commit it saw succeed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "engine/prefs/sqlite_pref_backend.h"
#include "prefs_test_support.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

constexpr int kTotal = 1'000'000;
constexpr int kRounds = 20;

// Written by the child after each successful commit, read by the parent after the kill.
struct Shared {
  std::atomic<int> acknowledgedFrame{0};
};

// The child: frames that move 10 from "a" to "b" and count themselves, until killed.
[[noreturn]] void RunWriter(const std::string& path, Shared* shared) {
  PrefStore store(std::make_unique<SqlitePrefBackend>(path));
  for (;;) {
    store.SetInt("a", store.GetInt("a") - 10);
    store.SetInt("b", store.GetInt("b") + 10);
    int frame = store.GetInt("frame") + 1;
    store.SetInt("frame", frame);
    if (store.Commit()) shared->acknowledgedFrame.store(frame);
  }
}

std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* stmt = nullptr;
  std::string result = "error";
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
  return result;
}

class CrashAtomicityTest : public prefs_test::PrefsTest {};

TEST_F(CrashAtomicityTest, KilledWritersLeaveWholeFramesOnly) {
  {
    PrefStore store(std::make_unique<SqlitePrefBackend>(path));
    store.SetInt("a", kTotal);
    store.SetInt("b", 0);
    store.SetInt("frame", 0);
    ASSERT_TRUE(store.Commit());
  }
  void* mem =
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* shared = new (mem) Shared;
  std::mt19937 rng(20261223);  // fixed: the same kill delays on every run
  std::uniform_int_distribution<int> delayUs(200, 30'000);

  int lastFrame = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(Str("round ", round));
    shared->acknowledgedFrame.store(0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunWriter(path, shared);

    // Kill only once the child is past opening, so every round exercises commits.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (shared->acknowledgedFrame.load() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(100us);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    int acknowledged = shared->acknowledgedFrame.load();
    ASSERT_GT(acknowledged, 0) << "the writer never committed";

    ASSERT_EQ(IntegrityCheck(path), "ok");
    auto backend = std::make_unique<SqlitePrefBackend>(path);
    ASSERT_EQ(backend->state(), SqlitePrefBackend::State::Open);
    ASSERT_TRUE(backend->keptPath().empty());
    PrefStore store(std::move(backend));
    int a = store.GetInt("a"), b = store.GetInt("b"), frame = store.GetInt("frame");
    EXPECT_EQ(a + b, kTotal);
    EXPECT_EQ(b, 10 * frame) << "a frame landed in part";
    EXPECT_GE(frame, acknowledged) << "a committed frame was lost";
    EXPECT_GT(frame, lastFrame);
    lastFrame = frame;
  }
  munmap(mem, sizeof(Shared));
}

}  // namespace
}  // namespace engine
