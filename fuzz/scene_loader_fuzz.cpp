// Any bytes given as a scene file load, or give one SceneError and leave the engine empty and
// running; an escaping exception, a crash, a hang or a sanitizer report is a finding.
//
// The scene is written into a scratch folder holding a copy of scenes/prefabs, so inputs grown
// from the real scenes reach real prefabs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "fuzz_folder.h"

namespace {

std::string ScenePath() {
  static const std::string path = [] {
    const auto& folder = fuzz::ScratchFolder();
    // A copy, not a link: a link out of the scene's folder is refused like a ../ path.
    std::filesystem::copy(std::string(FORGELINE_SOURCE_DIR) + "/scenes/prefabs", folder / "prefabs",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    return (folder / "scene.json").string();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);
  const std::string path = ScenePath();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::Engine e;
  e.SetSceneLoader(engine::SceneFileLoader(path));
  try {
    e.LoadScene();
  } catch (const engine::SceneError&) {
    if (!e.roots().empty()) abort();  // a refused file must leave nothing behind
  }
  engine::Log::ClearRecent();
  return 0;
}
