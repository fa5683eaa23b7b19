/*
 * A store built without a backend is the memory one, so `fresh` wins over `path`, which is then
 * not even resolved.
 */
#include "app/prefs_setup.h"

#include "engine/prefs/sqlite_pref_backend.h"
#include "engine/prefs/store_location.h"

namespace app {

std::unique_ptr<engine::PrefStore> MakePrefStore(const std::optional<std::string>& path,
                                                 bool fresh) {
  if (fresh) return std::make_unique<engine::PrefStore>();
  return std::make_unique<engine::PrefStore>(
      std::make_unique<engine::SqlitePrefBackend>(engine::ResolvePrefsPath(path)));
}

}  // namespace app
