// Whether a file named by a data file (a scene's prefab, a model, a sound, a buffer inside a
// model) stays inside the folder tree it may read from, once symbolic links are followed: a
// "../" or a link cannot lead out of it.
#pragma once

#include <filesystem>

namespace engine {

// True when `file`, made absolute and with every link on the way followed (as far as it exists),
// lies below `tree` (itself resolved the same way). The tree itself is not inside.
bool InsideFolderTree(const std::filesystem::path& file, const std::filesystem::path& tree);

}  // namespace engine
