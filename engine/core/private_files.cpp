#include "engine/core/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "engine/core/host_features.h"

namespace engine {

std::error_code CreatePrivateFolders(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (folder.empty() || fs::is_directory(folder, ec)) return {};
  const fs::path parent = fs::path(folder).parent_path();
  if (!parent.empty() && parent != fs::path(folder))
    if (std::error_code e = CreatePrivateFolders(parent.string())) return e;
  if (::mkdir(folder.c_str(), 0700) != 0) {
    // Another process may have made it meanwhile.
    if (errno == EEXIST && fs::is_directory(folder, ec)) return {};
    return {errno, std::generic_category()};
  }
#if FORGELINE_HOST_PROCESSES
  // The umask may have taken bits away from 0700 (never added any): the owner needs all three.
  ::chmod(folder.c_str(), 0700);
#endif
  return {};
}

std::error_code CreatePrivateFileIfMissing(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    return errno == EEXIST ? std::error_code() : std::error_code(errno, std::generic_category());
#if FORGELINE_HOST_PROCESSES
  ::fchmod(fd, 0600);
#endif
  ::close(fd);
  return {};
}

}  // namespace engine
