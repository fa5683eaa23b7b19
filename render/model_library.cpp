// One load per file; failures are remembered so a broken file is reported once, not per frame.
#include "render/model_library.h"

#include "engine/core/log.h"
#include "render/gltf_reader.h"

namespace render {

const ModelData* ModelLibrary::Load(const std::string& path, std::string& error) {
  auto it = files_.find(path);
  if (it == files_.end()) {
    Entry entry;
    entry.data = ReadGltf(path, meshes_, entry.error);
    if (!entry.data) {
      errors_.push_back(entry.error);
      engine::Log::Error(entry.error + "; its objects draw their built-in mesh");
    }
    it = files_.emplace(path, std::move(entry)).first;
  }
  error = it->second.error;
  return it->second.data.get();
}

const ModelData* ModelLibrary::Get(const engine::Model& model) {
  std::string error;
  return Load(model.path().empty() ? model.file : model.path(), error);
}

}  // namespace render
