// QuadPass: draws a QuadBatch (one streamed vertex buffer, a shared quad index buffer) with
// the quad shader, one draw per texture run.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "render/frame_stats.h"
#include "render/quad_batch.h"
#include "render/shader.h"

namespace render {

class TextureCache;

class QuadPass {
 public:
  QuadPass() = default;
  ~QuadPass();
  QuadPass(const QuadPass&) = delete;
  QuadPass& operator=(const QuadPass&) = delete;

  bool Init(GlslDialect dialect, std::string& error);
  // Blended, in the batch's order. `transform` maps the batch's positions to clip space. Depth
  // state is the caller's: tested without writes for world quads, off for the overlay.
  void Draw(const QuadBatch& batch, const engine::Mat4& transform, TextureCache& textures,
            FrameStats& stats);

 private:
  void EnsureIndices(size_t quads);

  unsigned vao_ = 0, vertices_ = 0, indices_ = 0;
  size_t vertexCapacity_ = 0, indexQuads_ = 0;
  ShaderProgram program_;
  int uTransform_ = -1, uTexture_ = -1;
};

}  // namespace render
