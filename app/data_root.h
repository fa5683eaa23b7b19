// Where the game's data (scenes, models, bundled fonts) is found at run time.
#pragma once

#include <string>

namespace app {

// The data folder: FORGELINE_DATA_DIR when set; else `share/forgeline` beside the installed
// binary's `bin`; else the source tree the binary was built in (the nearest folder above it that
// holds scenes/factory.json and a CMakeLists.txt). Empty when none is found.
std::string DataRoot();

// DataRoot() for a binary at `executable` and the given environment value (null: unset).
std::string DataRootFor(const std::string& executable, const char* environment);

// `file` from the data folder's fonts/ when the installed tree bundles it, else `systemPath`.
std::string BundledOr(const std::string& dataRoot, const std::string& systemPath);

}  // namespace app
