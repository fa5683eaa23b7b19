// The registry starts with the built-in primitives so that their ids equal the enum's values.
#include "render/mesh_registry.h"

namespace render {

MeshRegistry::MeshRegistry() {
  for (int i = 0; i < kPrimitiveCount; ++i)
    meshes_.push_back(BuildPrimitive(static_cast<engine::MeshPrimitive>(i)));
}

MeshId MeshRegistry::Add(MeshData mesh) {
  meshes_.push_back(std::move(mesh));
  return static_cast<MeshId>(meshes_.size() - 1);
}

}  // namespace render
