// Quad drawing: 4 vertices per quad, indices 0 1 2 0 2 3 repeated; vertex data is re-sent
// whole each frame (a phone screen holds a few hundred quads).
#include "render/quad_pass.h"

#include <cstddef>
#include <vector>

#include "render/gl.h"
#include "render/shader_sources.h"
#include "render/texture_cache.h"

namespace render {

// Uploads a batch of quads and issues one indexed draw for each non-empty run that shares a
// picture. Init has to succeed before the first non-empty Draw, because it builds the program and
// records the vertex layout in the vertex array object. Draw then grows the buffers where needed,
// sends the vertices and walks the runs in batch order. The destructor releases the GL names, so
// the context must still be current when it runs.
QuadPass::~QuadPass() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vertices_) glDeleteBuffers(1, &vertices_);
  if (indices_) glDeleteBuffers(1, &indices_);
}

// If the program does not build, this returns before any GL name is generated, so the handles stay
// 0 and the destructor skips them.
bool QuadPass::Init(GlslDialect dialect, std::string& error) {
  if (!program_.Build("quad", dialect, shaders::kQuadVertex, shaders::kQuadFragment, error))
    return false;
  uTransform_ = program_.Uniform("uTransform");
  uTexture_ = program_.Uniform("uTexture");
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vertices_);
  glGenBuffers(1, &indices_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  auto attrib = [](GLuint index, GLint components, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offset));
  };
  attrib(0, 3, offsetof(QuadVertex, position));
  attrib(1, 2, offsetof(QuadVertex, uv));
  attrib(2, 2, offsetof(QuadVertex, local));
  attrib(3, 4, offsetof(QuadVertex, color));
  attrib(4, 4, offsetof(QuadVertex, fill));
  attrib(5, 4, offsetof(QuadVertex, shape));
  glBindVertexArray(0);
  return true;
}

// Indices depend only on the quad number, so the buffer is rewritten only on growth. Capacity
// doubles from 256: a first call with 600 quads goes 256, 512, 1024 and uploads 6144 indices,
// 24576 bytes.
void QuadPass::EnsureIndices(size_t quads) {
  if (quads <= indexQuads_) return;
  size_t capacity = indexQuads_ ? indexQuads_ : 256;
  while (capacity < quads) capacity *= 2;
  std::vector<uint32_t> indices;
  indices.reserve(capacity * 6);
  for (uint32_t q = 0; q < capacity; ++q) {
    const uint32_t v = q * 4;
    indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);  // the VAO is bound: this stays in it
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  indexQuads_ = capacity;
}

void QuadPass::Draw(const QuadBatch& batch, const engine::Mat4& transform, TextureCache& textures,
                    FrameStats& stats) {
  if (batch.empty()) return;
  glBindVertexArray(vao_);
  EnsureIndices(batch.quadCount());
  // The vertex array object does not hold the GL_ARRAY_BUFFER binding, so it must be set again
  // before the uploads below.
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  const size_t count = batch.vertices().size();
  // Counted in vertices, with room to spare: 100 vertices reserve 200, so later batches up to 200
  // reuse the storage.
  if (count > vertexCapacity_) {
    vertexCapacity_ = count * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_ * sizeof(QuadVertex)),
                 nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(QuadVertex)),
                  batch.vertices().data());

  program_.Use();
  glUniformMatrix4fv(uTransform_, 1, GL_FALSE, &transform[0][0]);
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  for (const QuadRun& run : batch.runs()) {
    if (run.quadCount == 0) continue;
    glBindTexture(GL_TEXTURE_2D, textures.Picture(run.picture));
    // The last argument is a byte offset into the index buffer: a run starting at quad 10 begins
    // at 10 * 6 * 4 = 240.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(run.firstQuad * 6 * sizeof(uint32_t)));
    ++stats.drawCalls;
  }
  stats.quads += static_cast<int>(batch.quadCount());
  glBindVertexArray(0);
}

}  // namespace render
