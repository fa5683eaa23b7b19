// Model: a glTF 2.0 file of the project's own (meshes, materials, a node hierarchy, animation
// clips), named relative to the scene file defining it. The engine only checks that the file
// exists; the renderer reads it (render/model_library) and says once if it cannot.
#pragma once

#include <string>

#include "engine/core/reflection.h"

namespace engine {

class Model final : public Asset {
 public:
  std::string file;  // e.g. "models/worker.gltf"

  // The file to open (checked to exist at load).
  const std::string& path() const { return path_; }
  std::string OnLoaded() override;

  FL_ASSET(Model, "models", FL_FIELDS(file))

 private:
  std::string path_;
};

}  // namespace engine
