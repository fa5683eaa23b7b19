// Folders and files only their owner may read: the player's progress and logs are theirs alone,
// whatever the umask says (a umask of 000 would make them world-writable).
#pragma once

#include <string>
#include <system_error>

namespace engine {

// Creates every missing folder of `folder` with mode 0700; folders that exist keep their mode.
// Empty error on success.
std::error_code CreatePrivateFolders(const std::string& folder);

// Creates `path` with mode 0600 when nothing is there; an existing file is left as it is.
// Empty error on success or when the path already exists.
std::error_code CreatePrivateFileIfMissing(const std::string& path);

}  // namespace engine
