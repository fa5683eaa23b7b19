// The renderer's shader bodies (no #version line: ComposeShader adds it per dialect).
#pragma once

namespace render::shaders {

// Lit, instanced meshes. Per vertex: position, normal, own colour and surface (or the instance's);
// per instance: model matrix (4 columns), normal matrix (3 columns), colour, emission rgb +
// smoothness.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;

// The shadow map's depth pass: the same per-vertex and per-instance layout, position only.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;

// Flat quads (QuadBatch): shapes, fills, distance-field glyphs, pictures, soft discs.
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;

}  // namespace render::shaders
