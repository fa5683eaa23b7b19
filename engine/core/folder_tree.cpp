/*
 * Decides containment by comparing resolved path components instead of text, and counts a path
 * that fails to resolve as outside.
 */
#include "engine/core/folder_tree.h"

#include <system_error>

namespace engine {

bool InsideFolderTree(const std::filesystem::path& file, const std::filesystem::path& tree) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(fs::absolute(file, ec), ec);
  if (ec) return false;
  const fs::path root = fs::weakly_canonical(fs::absolute(tree, ec), ec);
  if (ec) return false;
  // With root /a/b, /a/b/c gives "c" and is inside, while /a/bc gives "../bc" and is not.
  const fs::path rel = real.lexically_relative(root);
  return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

}  // namespace engine
