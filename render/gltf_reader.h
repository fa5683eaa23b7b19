// Reading a glTF 2.0 file into ModelData: triangle meshes with positions and normals (indexed or
// not), materials (base colour, emission, roughness), the default scene's node tree and the
// animation clips. Everything is range-checked before use: a broken file is an error, not a crash.
#pragma once

#include <memory>
#include <string>

#include "render/mesh_registry.h"
#include "render/model_data.h"

namespace render {

// Null with `error` (naming `path`) when the file cannot be read or holds data we cannot use.
std::unique_ptr<ModelData> ReadGltf(const std::string& path, MeshRegistry& meshes,
                                    std::string& error);

}  // namespace render
