/*
 * Finds the folder the game reads its data from by testing the file system around the running
 * binary. DataRoot resolves the binary's path, reads the environment and hands both to
 * DataRootFor, which tries its candidates in turn and returns the first that fits. BundledOr then
 * looks for font files inside the folder found.
 */
#include "app/data_root.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app {
namespace fs = std::filesystem;

namespace {

bool IsSourceTree(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "scenes" / "factory.json", ec) &&
         fs::is_regular_file(dir / "CMakeLists.txt", ec);
}

}  // namespace

std::string DataRootFor(const std::string& executable, const char* environment) {
  // Taken unchecked, ahead of any search; an empty value counts as unset.
  if (environment && *environment) return environment;
  std::error_code ec;
  const fs::path bin = fs::weakly_canonical(executable, ec).parent_path();
  if (ec || bin.empty()) return {};
  const fs::path installed = bin.parent_path() / "share" / "forgeline";
  if (fs::is_regular_file(installed / "scenes" / "factory.json", ec)) return installed.string();
  for (fs::path dir = bin; !dir.empty(); dir = dir.parent_path()) {
    if (IsSourceTree(dir)) return dir.string();
    // The parent of "/" is "/" itself, so without this stop the climb would not end.
    if (dir == dir.root_path()) break;
  }
  return {};
}

std::string DataRoot() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return DataRootFor(ec ? std::string() : self.string(), std::getenv("FORGELINE_DATA_DIR"));
}

std::string BundledOr(const std::string& dataRoot, const std::string& systemPath) {
  if (dataRoot.empty() || systemPath.empty()) return systemPath;
  const fs::path bundled = fs::path(dataRoot) / "fonts" / fs::path(systemPath).filename();
  std::error_code ec;
  return fs::is_regular_file(bundled, ec) ? bundled.string() : systemPath;
}

}  // namespace app
