// One store, one game: an advisory lock on "<store>.lock", held for the whole session.
//
// flock(2) on a file of its own rather than SQLite's exclusive locking mode: the read-only listing
// must still read a store in use (an exclusive lock would shut it out), and the lock file can say
// who holds it. flock locks belong to the open file, so SQLite opening and closing the store
// itself never drops it, and the kernel releases it when the process ends, however it ends: a
// killed session leaves no stale lock. The file is never removed (removing it would let two
// sessions lock two different files of the same name).
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Thrown when another session holds the store; what() is the one line to show.
class StoreInUse : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StoreLock {
 public:
  StoreLock() = default;
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  enum class Result {
    Held,           // this session holds the lock (the file says so)
    HeldElsewhere,  // another session does: holder() says who
    NoLockFile,     // the lock file cannot be made (read-only medium, no room): try again later
  };
  // Takes the lock for `storePath`, without waiting. Held again when already held.
  Result Acquire(const std::string& storePath);
  bool held() const { return held_; }
  // After HeldElsewhere: "pid 1234: forgeline sim --seconds 60", or what the file held.
  const std::string& holder() const { return holder_; }
  // After NoLockFile: why.
  const std::string& error() const { return error_; }

  static std::string PathFor(const std::string& storePath) { return storePath + ".lock"; }

 private:
  int fd_ = -1;
  bool held_ = false;
  std::string holder_;
  std::string error_;
};

}  // namespace engine
