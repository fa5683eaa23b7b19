// Reading a data file a person hands to the game (scene, prefab, input script): only a regular
// file, and only up to a size, so that a device, a FIFO or a runaway file gives one clear error
// instead of a hang.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct SourceFile {
  bool ok = false;
  std::string text;  // the whole file when ok
  std::string
      error;  // otherwise: "cannot open it: No such file or directory", "not a regular file", ...
};

// Scenes and prefabs: the factory is about 13 KB, so 64 MiB leaves room for any hand-made or
// generated scene while bounding what a wrong path can make the loader chew on.
inline constexpr std::size_t kMaxSceneFileBytes = std::size_t(64) << 20;

SourceFile ReadSourceFile(const std::string& path, std::size_t maxBytes);

}  // namespace engine
