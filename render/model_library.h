// ModelLibrary: reads the glTF files of Model assets (tinygltf) into ModelData once per file and
// registers their meshes. A file that cannot be used gets one error naming it (in the log and in
// errors()), and its renderers draw their built-in mesh instead; nothing throws.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/model.h"
#include "render/mesh_registry.h"
#include "render/model_data.h"

namespace render {

class ModelLibrary {
 public:
  // The model's data, or null when its file cannot be used (said once per file).
  const ModelData* Get(const engine::Model& model);
  // Reads `path` (a .gltf with its buffers embedded or beside it, or a .glb); null with `error`.
  const ModelData* Load(const std::string& path, std::string& error);

  MeshRegistry& meshes() { return meshes_; }
  const MeshRegistry& meshes() const { return meshes_; }
  // Every error said so far, one line per file.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  struct Entry {
    std::unique_ptr<ModelData> data;
    std::string error;
  };
  MeshRegistry meshes_;
  std::map<std::string, Entry, std::less<>> files_;
  std::vector<std::string> errors_;
};

}  // namespace render
