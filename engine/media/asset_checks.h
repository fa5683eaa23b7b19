// Load-time checks shared by the assets: colours in range, and data files named relative to
// the scene file that defines the asset, never climbing out of its folder tree.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace engine {

// Empty when every channel is a finite number in 0..1, else what is wrong with `field`.
std::string CheckColor(std::string_view field, const Color& c);
// Empty when `path` is relative, uses '/' and never climbs out with "..", else the reason.
std::string CheckDataPath(std::string_view field, std::string_view path);
// Resolves `relative` against the folder of the scene file that defined `asset` (the current
// engine's AssetLibrary; the working directory for assets made in code) into `resolved`.
// Empty when the path is safe, names an existing regular file and (for a scene's asset) lies
// inside the scene's folder tree with links followed, else the reason.
std::string ResolveAssetFile(const Asset& asset, std::string_view field, std::string_view relative,
                             std::string& resolved);

}  // namespace engine
