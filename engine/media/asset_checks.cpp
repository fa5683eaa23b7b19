// Load-time checks shared by the assets.
#include "engine/media/asset_checks.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/core/asset_library.h"
#include "engine/core/engine.h"
#include "engine/core/folder_tree.h"
#include "engine/core/log.h"

namespace engine {

// Each check returns an empty string on success, otherwise a message starting with the field's
// name. ResolveAssetFile runs CheckDataPath on the text first, then joins it to a base folder and
// consults the disk, so a malformed path is refused before any file lookup.
std::string CheckColor(std::string_view field, const Color& c) {
  for (float v : {c.r, c.g, c.b, c.a})
    if (!std::isfinite(v) || v < 0 || v > 1)
      return Str(field, ": colour channels must be within 0..1 (got ", v, ")");
  return {};
}

std::string CheckDataPath(std::string_view field, std::string_view path) {
  if (path.empty()) return {};
  if (path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find(':') != std::string_view::npos)
    return Str(field, ": '", path, "' must be a relative path with '/' separators");
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    // Whole segments are compared: "a/../b" is refused at its second segment, while "a..b/c"
    // passes.
    if (path.substr(start, end - start) == "..")
      return Str(field, ": '", path, "' must not contain '..'");
    start = end + 1;
  }
  return {};
}

std::string ResolveAssetFile(const Asset& asset, std::string_view field, std::string_view relative,
                             std::string& resolved) {
  namespace fs = std::filesystem;
  if (relative.empty()) return Str(field, ": no file named");
  if (std::string bad = CheckDataPath(field, relative); !bad.empty()) return bad;
  fs::path base;
  std::string tree;
  if (Engine* e = Engine::Current())
    if (const AssetLibrary* library = e->Find<AssetLibrary>()) {
      const std::string source = library->SourceOf(asset.type().assetKind, asset.name);
      base = fs::path(source).parent_path();
      // An asset without a source leaves the tree empty, which skips the containment test below.
      if (!source.empty()) tree = library->folderTree();
    }
  // Normalising is purely textual ("scenes/./a.png" becomes "scenes/a.png"), and `resolved` is
  // overwritten even when a later check fails.
  resolved = (base / fs::path(relative)).lexically_normal().string();
  std::error_code ec;
  // With the error_code overload, a failed lookup yields false instead of throwing.
  if (!fs::is_regular_file(resolved, ec))
    return Str(field, ": no file '", relative, "' (looked for ", resolved, ")");
  // The path itself cannot climb out; a link on the way could.
  if (!tree.empty() && !InsideFolderTree(resolved, tree))
    return Str(field, ": '", relative, "' leads outside the scene's folder ", tree);
  return {};
}

}  // namespace engine
