#include "engine/scene/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

SourceFile Failed(std::string error) {
  SourceFile f;
  f.error = std::move(error);
  return f;
}

}  // namespace

SourceFile ReadSourceFile(const std::string& path, std::size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer before the check below refuses it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Failed(std::string("cannot open it: ") + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) return Failed(std::string("cannot read it: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Failed("not a regular file");
  if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    return Failed("larger than " + std::to_string(maxBytes >> 20) + " MiB");
  SourceFile f;
  f.text.resize(static_cast<std::size_t>(st.st_size));
  std::size_t have = 0;
  // One byte past the stat size tells a file that grew meanwhile from one that did not.
  char extra = 0;
  for (;;) {
    char* into = have < f.text.size() ? f.text.data() + have : &extra;
    std::size_t room = have < f.text.size() ? f.text.size() - have : 1;
    ssize_t n = ::read(fd, into, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failed(std::string("cannot read it: ") + std::strerror(errno));
    if (n == 0) break;
    if (have >= f.text.size()) return Failed("it changed while being read");
    have += static_cast<std::size_t>(n);
  }
  f.text.resize(have);
  f.ok = true;
  return f;
}

}  // namespace engine
