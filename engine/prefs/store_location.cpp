// ResolvePrefsPath: the XDG data directory rules, with the two overrides.
#include "engine/prefs/store_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace engine {
namespace {

// Serves the two overrides, when they name a folder, and the default location alike.
constexpr const char* kFileName = "progress.sqlite";

std::string Env(const EnvLookup& getenv, const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

// A missing path, or one that cannot be examined, is no folder and comes back unchanged, so a file
// still to be created can be named. With an existing folder /tmp/saves the result is
// /tmp/saves/progress.sqlite.
std::string InFolderIfFolder(std::string path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    return (std::filesystem::path(path) / kFileName).string();
  return path;
}

std::string HomeFolder(const EnvLookup& getenv) {
  std::string home = Env(getenv, "HOME");
  if (!home.empty()) return home;
  // getpwuid's record is static storage that a later call may overwrite; the return copies the
  // folder name out of it.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return ".";
}

}  // namespace

std::string ResolvePrefsPath(std::optional<std::string> cliPath, const EnvLookup& getenv) {
  // An option that is present but empty is an error, not a reason to fall through to the
  // environment: the user asked for some path.
  if (cliPath) {
    if (cliPath->empty()) throw std::invalid_argument("--prefs needs a file path");
    return InFolderIfFolder(*cliPath);
  }
  if (std::string env = Env(getenv, "FORGELINE_PREFS"); !env.empty()) return InFolderIfFolder(env);
  return (std::filesystem::path(UserDataFolder(getenv)) / kFileName).string();
}

std::string UserDataFolder(const EnvLookup& getenv) {
  std::filesystem::path data = Env(getenv, "XDG_DATA_HOME");
  // path::is_relative only looks for a leading slash here, so "data" is dropped for the home
  // folder while "/data" is kept.
  if (data.empty() || data.is_relative())
    data = std::filesystem::path(HomeFolder(getenv)) / ".local" / "share";
  return (data / "forgeline").string();
}

std::string UserStateFolder(const EnvLookup& getenv) {
  std::filesystem::path state = Env(getenv, "XDG_STATE_HOME");
  if (state.empty() || state.is_relative())
    state = std::filesystem::path(HomeFolder(getenv)) / ".local" / "state";
  return (state / "forgeline").string();
}

std::string UserStateFolder() {
  return UserStateFolder([](const char* name) -> const char* { return std::getenv(name); });
}

std::string UserDataFolder() {
  return UserDataFolder([](const char* name) -> const char* { return std::getenv(name); });
}

std::string ResolvePrefsPath(std::optional<std::string> cliPath) {
  return ResolvePrefsPath(std::move(cliPath),
                          [](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace engine
