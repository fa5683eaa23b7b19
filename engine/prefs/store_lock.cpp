#include "engine/prefs/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/host_features.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr size_t kCommandMax = 200;

// This process's command line, arguments separated by spaces, cut to kCommandMax bytes.
std::string OwnCommand() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  while (!text.empty() && text.back() == '\0') text.pop_back();
  for (char& c : text)
    if (c == '\0' || c == '\n') c = ' ';
  if (text.size() > kCommandMax) text.resize(kCommandMax);
  return text;
}

// What the holder wrote: "pid N\ncommand\n" becomes "pid N: command". Bytes that are not
// printable are dropped, so a line on a terminal stays one line.
std::string ReadHolder(int fd) {
  char buffer[512];
  ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
  std::string text;
  for (ssize_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(buffer[i]);
    if (c == '\n') {
      if (text.find(':') == std::string::npos) text += ":";
      text += ' ';
    } else if (c >= 0x20 && c < 0x7f) {
      text += char(c);
    }
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == ':')) text.pop_back();
  return text.empty() ? "a process that has not said which yet" : text;
}

void WriteHolder(int fd) {
  const std::string text = Str("pid ", ::getpid(), "\n", OwnCommand(), "\n");
  // The holder's name is for messages only: a short write costs nothing but the name.
  if (::ftruncate(fd, 0) == 0) {
    ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
    (void)written;
  }
}

}  // namespace

StoreLock::~StoreLock() {
  if (fd_ >= 0) ::close(fd_);
}

StoreLock::Result StoreLock::Acquire(const std::string& storePath) {
  if (held_) return Result::Held;
#if FORGELINE_HOST_PROCESSES
  const std::string path = PathFor(storePath);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 && (errno == EACCES || errno == EROFS))
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = Str("cannot make the lock file ", path, ": ", std::strerror(errno));
    return Result::NoLockFile;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    if (err == EWOULDBLOCK) {
      holder_ = ReadHolder(fd);
      ::close(fd);
      return Result::HeldElsewhere;
    }
    ::close(fd);
    error_ = Str("cannot lock ", path, ": ", std::strerror(err));
    return Result::NoLockFile;
  }
  WriteHolder(fd);
  fd_ = fd;
#else
  (void)storePath;  // one process: nobody else can hold it
#endif
  held_ = true;
  return Result::Held;
}

}  // namespace engine
