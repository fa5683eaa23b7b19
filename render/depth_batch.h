// DepthBatch: shadow casters for one depth pass, their corners moved into world space on the CPU
// and drawn as one mesh (two draws: closed meshes with their back faces culled, open ones with
// both). A software rasteriser pays a fixed price per instance drawn, which for the many small
// casters of a frame came to more than their vertices; a caster's corners are few (welded, and
// positions are all depth needs).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace render {

class DepthBatch {
 public:
  DepthBatch() = default;
  ~DepthBatch();
  DepthBatch(const DepthBatch&) = delete;
  DepthBatch& operator=(const DepthBatch&) = delete;

  void Clear();
  // One caster: its mesh's corners and triangles, and its world matrix. Mirrored instances have
  // their triangles turned back so that outward faces keep one winding.
  void Add(const std::vector<engine::Vec3>& corners, const std::vector<uint32_t>& triangles,
           const engine::Mat4& model, bool closed);
  bool empty() const { return closed_.empty() && open_.empty(); }
  size_t triangleCount() const { return (closed_.size() + open_.size()) / 3; }
  // Uploads and draws with the bound depth program (positions at attribute 0); returns the draws.
  int Draw();

 private:
  std::vector<engine::Vec3> positions_;
  std::vector<uint32_t> closed_, open_;  // uploaded one after the other
  unsigned vao_ = 0, vertices_ = 0, elements_ = 0;
  size_t vertexCapacity_ = 0, indexCapacity_ = 0;
};

}  // namespace render
