// CPU geometry of the built-in meshes (sizes as engine/media/renderer.h states them), built
// once and uploaded by MeshLibrary. Triangles wind counter-clockwise seen from outside in the
// numbers themselves: (b - a) x (c - a) points out of the surface.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/renderer.h"

namespace render {

struct MeshVertex {
  engine::Vec3 position;
  engine::Vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
};

inline constexpr int kPrimitiveCount = 6;

MeshData BuildPrimitive(engine::MeshPrimitive primitive);

}  // namespace render
