#include "engine/prefs/keep_aside.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "engine/core/log.h"

namespace engine {
namespace {

// In the order they move: the journal and the WAL carry data, the -shm only an index.
constexpr const char* kSidecars[] = {"-journal", "-wal", "-shm"};

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// rename(2) that never replaces an existing file; errno as rename's.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE  // a C library without renameat2 (the web page's) takes the check below
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system without RENAME_NOREPLACE: the name was free a moment ago, and the store's lock
  // keeps other sessions from keeping files aside meanwhile.
  if (Exists(to)) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// The crash loop widens the windows between the steps to kill a session inside them; nothing
// else sets this.
void PauseBetweenSteps() {
  static const int ms = [] {
    const char* text = std::getenv("FORGELINE_KEEP_ASIDE_PAUSE_MS");
    return text ? std::atoi(text) : 0;
  }();
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool MoveSidecars(const std::string& path, const std::string& kept, std::string& error) {
  for (const char* s : kSidecars) {
    if (!Exists(path + s)) continue;
    if (!RenameNoReplace(path + s, kept + s)) {
      error = Str("could not move its ", s, " file to ", kept, s, ": ", std::strerror(errno));
      return false;
    }
    PauseBetweenSteps();
  }
  return true;
}

// Steps 2 and 3, for a path whose file already has the kept name too.
bool FinishLinked(const std::string& path, const std::string& kept, std::string& error) {
  if (!MoveSidecars(path, kept, error)) return false;
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    error = Str("kept it as ", kept, " but could not remove its old name: ", std::strerror(errno));
    return false;
  }
  return true;
}

bool NameIsFree(const std::string& kept) {
  if (Exists(kept)) return false;
  for (const char* s : kSidecars)
    if (Exists(kept + s)) return false;
  return true;
}

bool NoHardLinks(int err) {
  return err == EPERM || err == EOPNOTSUPP || err == EXDEV || err == ENOSYS || err == EMLINK;
}

}  // namespace

std::optional<std::string> KeepAside(const std::string& path, std::string& error) {
  const std::string base = path + ".broken-" + Timestamp();
  for (int n = 1; n <= 100; ++n) {
    std::string kept = n == 1 ? base : Str(base, "-", n);
    if (!NameIsFree(kept)) continue;
    if (::link(path.c_str(), kept.c_str()) == 0) {
      PauseBetweenSteps();
      if (!FinishLinked(path, kept, error)) return std::nullopt;
      return kept;
    }
    if (errno == EEXIST) continue;
    if (!NoHardLinks(errno)) {
      error = std::strerror(errno);
      return std::nullopt;
    }
    if (!MoveSidecars(path, kept, error)) return std::nullopt;
    if (!RenameNoReplace(path, kept)) {
      error = Str("moved its side files to ", kept, " but not the file: ", std::strerror(errno));
      return std::nullopt;
    }
    return kept;
  }
  error = "no free name to move it to";
  return std::nullopt;
}

std::optional<std::string> FinishInterruptedKeepAside(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  struct stat file;
  if (::lstat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_nlink < 2)
    return std::nullopt;
  const fs::path folder = fs::path(path).parent_path();
  const std::string prefix = fs::path(path).filename().string() + ".broken-";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string kept = (folder / name).string();
    struct stat st;
    if (::lstat(kept.c_str(), &st) != 0 || st.st_dev != file.st_dev || st.st_ino != file.st_ino)
      continue;
    if (!FinishLinked(path, kept, error)) return std::nullopt;
    return kept;
  }
  return std::nullopt;
}

}  // namespace engine
