// The store a front end runs with: SQLite at the user's data directory (or --prefs PATH), or a
// throw-away memory store for --fresh.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/prefs/pref_store.h"

namespace app {

std::unique_ptr<engine::PrefStore> MakePrefStore(const std::optional<std::string>& path,
                                                 bool fresh);

}  // namespace app
