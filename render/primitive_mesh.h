// CPU geometry of the built-in meshes (sizes as engine/media/renderer.h states them), built
// once and uploaded by MeshLibrary. Triangles wind counter-clockwise seen from outside in the
// numbers themselves: (b - a) x (c - a) points out of the surface.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/renderer.h"

namespace render {

// A vertex with its own surface: colour.a 1 takes the instance's colour, emission and smoothness
// (the built-in meshes, a model's "Paint" parts); 0 keeps colour.rgb and `surface` (emission rgb,
// smoothness), so that a model node's parts in several materials are one mesh and one draw.
struct MeshVertex {
  engine::Vec3 position;
  engine::Vec3 normal;
  engine::Vec4 color{1, 1, 1, 1};
  engine::Vec4 surface{0, 0, 0, 0};
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
};

inline constexpr int kPrimitiveCount = 6;

// How finely curved shapes are cut: every triangle costs CPU on a software rasteriser, and a shape
// a few pixels (or shadow-map texels) wide looks the same with far fewer of them. The box and the
// plane are the same at every level. All shapes but the plane are closed.
enum class MeshDetail { Full, Medium, Low };
inline constexpr int kMeshDetailCount = 3;

MeshData BuildPrimitive(engine::MeshPrimitive primitive, MeshDetail detail = MeshDetail::Full);

// Whether the triangles enclose their volume: every edge, by position, is walked once each way by
// the triangles on its two sides. Along any ray into such a mesh the first surface met faces the
// ray, so its back faces can be culled where only the nearest depth counts.
bool IsClosedSurface(const MeshData& mesh);

// The same triangles over fewer vertices: those equal in every attribute (WholeVertex), or at the
// same position whatever their other attributes (Position: for a pass that reads positions only;
// each merged vertex keeps the first one's other attributes).
enum class WeldBy { WholeVertex, Position };
MeshData WeldVertices(const MeshData& mesh, WeldBy by);

}  // namespace render
