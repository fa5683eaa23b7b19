// The renderer's shader bodies (no #version line: ComposeShader adds it per dialect).
#pragma once

namespace render::shaders {

// Lit, instanced meshes. Per vertex: position, normal; per instance: model matrix (4 columns),
// normal matrix (3 columns), colour, emission rgb + smoothness.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;

// Flat quads (QuadBatch): shapes, fills, distance-field glyphs, pictures, soft discs.
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;

}  // namespace render::shaders
