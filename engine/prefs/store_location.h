// Where the progress file lives: `--prefs PATH`, else $FORGELINE_PREFS, else
// $XDG_DATA_HOME/forgeline/progress.sqlite, else $HOME/.local/share/forgeline/progress.sqlite.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

// The path to open. A path naming an existing folder means "progress.sqlite" inside it. Empty
// environment variables count as unset, and a relative $XDG_DATA_HOME is ignored (XDG rules).
// Throws std::invalid_argument for an empty --prefs value. The folder is not created here:
// SqlitePrefBackend creates it when it opens the store (and again when it retries).
std::string ResolvePrefsPath(std::optional<std::string> cliPath);

// The same with the environment read through `getenv` (tests).
using EnvLookup = std::function<const char*(const char*)>;
std::string ResolvePrefsPath(std::optional<std::string> cliPath, const EnvLookup& getenv);

// The game's folder in the user's data directory ($XDG_DATA_HOME/forgeline or
// $HOME/.local/share/forgeline), whatever --prefs says.
std::string UserDataFolder();
std::string UserDataFolder(const EnvLookup& getenv);

// The game's folder for logs and crash reports ($XDG_STATE_HOME/forgeline, else
// $HOME/.local/state/forgeline; a relative $XDG_STATE_HOME is ignored).
std::string UserStateFolder();
std::string UserStateFolder(const EnvLookup& getenv);

}  // namespace engine
