// The durable preference backend: one SQLite file (WAL, synchronous NORMAL), one transaction per
// Commit(), so a crash loses at most the frame under way and never half of one.
//
//   engine::PrefStore
//   prefs(std::make_unique<engine::SqlitePrefBackend>(engine::ResolvePrefsPath({})));
//
// Opening never overwrites a file that is not a valid store (garbage, damaged, another program's
// database, another schema version, unreadable): it is renamed to "<path>.broken-YYYYMMDD-HHMMSS"
// (with its -wal/-shm/-journal files), one warning names the kept file, and a fresh store starts.
// A store of a newer schema version is not touched at all: the constructor throws
// std::runtime_error saying which version wrote it and which this build reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/prefs/pref_store.h"

namespace engine {

class SqlitePrefBackend final : public PrefBackend {
 public:
  struct Options {
    std::string vfs;          // SQLite VFS name; empty: the default (tests pass FaultVfs::Name())
    int busyTimeoutMs = 100;  // waiting on another process's write lock; then the commit fails
  };

  enum class State {
    Open,      // connected; commits write
    Closed,    // no connection (the medium failed); each commit tries to reconnect first
    Detached,  // the file could not be read or moved aside: it is left alone, commits fail
  };

  struct Stats {
    int64_t commits = 0;  // successful Commit() calls
    int64_t failedCommits = 0;
    int64_t statementSteps = 0;  // sqlite3_step calls made by Commit()
    int64_t opens = 0;           // connections opened (first open and reconnections)
  };

  // Opens (creating the folder and the file when missing) and reads the store; throws
  // std::runtime_error for a store this build must not touch.
  explicit SqlitePrefBackend(std::string path);
  SqlitePrefBackend(std::string path, Options options);
  ~SqlitePrefBackend() override;
  SqlitePrefBackend(const SqlitePrefBackend&) = delete;
  SqlitePrefBackend& operator=(const SqlitePrefBackend&) = delete;

  PrefMap Load() override;
  PrefRecords LoadRecords() override;
  bool Commit(const PrefMap& changes) override;
  bool CommitFrame(const PrefMap& changes, const PrefRecords& records) override;
  std::string Describe() const override;
  std::string LastError() const override;

  State state() const;
  // Where an invalid file found at open was moved; empty when none was.
  const std::string& keptPath() const;
  const Stats& stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
