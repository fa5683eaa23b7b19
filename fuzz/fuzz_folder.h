// A scratch folder for one fuzzing process, removed at exit.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace fuzz {

inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "forgeline-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) abort();
    return std::filesystem::path(pattern);
  }();
  static const struct Remover {
    ~Remover() {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }
  } remover;
  return folder;
}

}  // namespace fuzz
