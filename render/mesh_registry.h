// MeshRegistry: every mesh the renderer can draw, by id: the built-in primitives first (their id
// is the MeshPrimitive's value), then the meshes of loaded models. CPU data only; MeshPass
// uploads the meshes it has not seen yet at the start of a frame.
#pragma once

#include <vector>

#include "engine/media/renderer.h"
#include "render/primitive_mesh.h"

namespace render {

using MeshId = int;

inline MeshId MeshIdOf(engine::MeshPrimitive primitive) {
  return static_cast<MeshId>(primitive);
}

class MeshRegistry {
 public:
  MeshRegistry();
  MeshId Add(MeshData mesh);
  const MeshData& Get(MeshId id) const { return meshes_[static_cast<size_t>(id)]; }
  size_t size() const { return meshes_.size(); }

 private:
  std::vector<MeshData> meshes_;
};

}  // namespace render
