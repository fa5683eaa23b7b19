/*
 * Gets a font atlas ready at start-up with as little baking as possible. The faces are read first,
 * because their source key both names the cache file and decides whether a stored bake fits. Then
 * the build's file, the user's cache file and a fresh bake are tried in that order, and only a
 * fresh bake is written back. Failures to read or write a bake never stop the load; only an
 * unusable body font does.
 */
#include "render/font_atlas_cache.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/log.h"

namespace render {
namespace {

namespace fs = std::filesystem;

// A bake is about a megabyte; anything far larger is not one and is not read into memory.
constexpr std::uintmax_t kLargestBake = 16u << 20;

// The whole file, or empty when it cannot be read or is too large to be a bake.
std::string ReadAll(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  // An empty result needs no handling by the caller: RestoreBaked refuses it as too short.
  if (ec || size > kLargestBake) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Through a temporary file renamed into place, so a reader never sees half a file.
bool WriteAll(const std::string& path, const std::string& bytes, std::string& error) {
  std::error_code ec;
  const fs::path target(path);
  // The error is not looked at, since a folder that could not be made shows up when the file below
  // fails to open.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // The process id keeps two programs starting together off each other's file, and staying in the
  // target's folder keeps the rename within one file system.
  const std::string temporary = path + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the rename brings out a full disk while the old file is still in place. A
    // stream that never opened fails here too.
    if (!out.flush()) {
      error = "cannot write " + temporary;
      out.close();
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    error = "cannot rename " + temporary + " to " + path + ": " + ec.message();
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace

std::string UserCacheFolder() {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
    return (fs::path(xdg) / "forgeline").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".cache" / "forgeline").string();
  return {};
}

FontAtlasSources DefaultFontAtlasSources() {
  FontAtlasSources sources;
#ifdef FORGELINE_BAKED_FONT_ATLAS
  sources.bakedFile = FORGELINE_BAKED_FONT_ATLAS;
#endif
  sources.cacheFolder = UserCacheFolder();
  return sources;
}

std::string AtlasCachePath(const std::string& folder, const FontAtlas& atlas) {
  char name[48];
  // The key is padded to 16 hex digits, so the name has 11 + 16 + 4 = 31 characters and fits the
  // buffer.
  std::snprintf(name, sizeof name, "font-atlas-%016llx.bin",
                static_cast<unsigned long long>(atlas.sourceKey()));
  return (fs::path(folder) / name).string();
}

std::unique_ptr<FontAtlas> LoadFontAtlas(const FontFiles& files, const FontAtlasSources& sources,
                                         std::string& error) {
  std::unique_ptr<FontAtlas> atlas = FontAtlas::ReadFaces(files, error);
  if (!atlas) return nullptr;
  // A refused bake leaves the atlas untouched, so the next source can be tried on the same object.
  if (!sources.bakedFile.empty() && atlas->RestoreBaked(ReadAll(sources.bakedFile))) return atlas;
  const std::string cached =
      sources.cacheFolder.empty() ? std::string() : AtlasCachePath(sources.cacheFolder, *atlas);
  if (!cached.empty() && atlas->RestoreBaked(ReadAll(cached))) return atlas;
  atlas->BakeStartSet();
  if (!cached.empty()) {
    std::string problem;
    if (!WriteAll(cached, atlas->SaveBaked(), problem))
      engine::Log::Warning("renderer: the font atlas is not cached (" + problem +
                           "); it is baked at every start");
  }
  return atlas;
}

bool BakeFontAtlasFile(const FontFiles& files, const std::string& path, std::string& error) {
  // Bakes afresh without looking at stored bakes, so the file holds just the start set.
  std::unique_ptr<FontAtlas> atlas = FontAtlas::Load(files, error);
  return atlas && WriteAll(path, atlas->SaveBaked(), error);
}

}  // namespace render
