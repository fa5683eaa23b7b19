// Where a baked font atlas is kept so that start-up does not bake it again: a file written at
// build time (BakeFontAtlasFile, run by the build), else one in the user's cache folder written
// after the first bake. Either is used only when it is a bake of the very same font files and
// parameters (FontAtlas::sourceKey) and reads back whole; otherwise the atlas is baked and the
// cache file written again.
#pragma once

#include <memory>
#include <string>

#include "render/font_atlas.h"

namespace render {

struct FontAtlasSources {
  std::string bakedFile;    // written by the build; empty: none
  std::string cacheFolder;  // keeps a bake between runs; empty: none
};

// $XDG_CACHE_HOME/forgeline, else $HOME/.cache/forgeline; empty when neither is set.
std::string UserCacheFolder();
// The build's bake and the user's cache folder.
FontAtlasSources DefaultFontAtlasSources();
// The cache file of a bake of `atlas`'s fonts inside `folder` (named by its source key).
std::string AtlasCachePath(const std::string& folder, const FontAtlas& atlas);

// Reads the faces, then takes the baked characters from the first of `sources` that holds a
// valid bake of them, or bakes them and stores the bake in the cache folder. Null with `error`
// as FontAtlas::Load; a cache that cannot be written is said once as a warning.
std::unique_ptr<FontAtlas> LoadFontAtlas(const FontFiles& files, const FontAtlasSources& sources,
                                         std::string& error);

// Bakes `files` and writes the bake to `path` (through a temporary file renamed into place).
bool BakeFontAtlasFile(const FontFiles& files, const std::string& path, std::string& error);

}  // namespace render
