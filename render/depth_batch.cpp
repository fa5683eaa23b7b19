/*
 * Merges the triangles of many meshes into one world-space vertex array and draws them with at
 * most two calls. A pass runs Clear, then Add for each mesh, then Draw; the lists stay filled
 * until the next Clear. Closed and open meshes share the vertices but keep separate index lists,
 * which Draw places one behind the other in a single element buffer. The GL objects are created by
 * the first Draw that has something to draw, and their storage only grows.
 */
#include "render/depth_batch.h"

#include "render/gl.h"

namespace render {

DepthBatch::~DepthBatch() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vertices_) glDeleteBuffers(1, &vertices_);
  if (elements_) glDeleteBuffers(1, &elements_);
}

void DepthBatch::Clear() {
  positions_.clear();
  closed_.clear();
  open_.clear();
}

void DepthBatch::Add(const std::vector<engine::Vec3>& corners,
                     const std::vector<uint32_t>& triangles, const engine::Mat4& model,
                     bool closed) {
  // Mesh indices start at 0, so they are shifted by the corners already stored: after a mesh of 8
  // corners, the next one's index 0 becomes 8. This must be read before the corners are appended.
  const auto base = static_cast<uint32_t>(positions_.size());
  for (const engine::Vec3& p : corners)
    positions_.push_back(engine::Vec3(model * engine::Vec4(p, 1)));
  // A negative determinant means the matrix mirrors, which reverses the winding. Swapping the last
  // two indices, (0, 1, 2) to (0, 2, 1), turns it back.
  const bool mirrored = glm::determinant(engine::Mat3(model)) < 0;
  std::vector<uint32_t>& out = closed ? closed_ : open_;
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    out.push_back(base + triangles[t]);
    out.push_back(base + triangles[t + (mirrored ? 2 : 1)]);
    out.push_back(base + triangles[t + (mirrored ? 1 : 2)]);
  }
}

int DepthBatch::Draw() {
  if (empty()) return 0;
  // The vertex array records the attribute layout and the element buffer binding, so later calls
  // bind only the vertex array to get elements_ back.
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &elements_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(engine::Vec3), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements_);
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  // Doubling spares a reallocation for each small growth: 1000 corners against room for 800
  // allocate 2000. The old contents are dropped, which is fine as everything is uploaded again
  // below.
  if (positions_.size() > vertexCapacity_) {
    vertexCapacity_ = positions_.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_ * sizeof(engine::Vec3)),
                 nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0,
                  static_cast<GLsizeiptr>(positions_.size() * sizeof(engine::Vec3)),
                  positions_.data());
  // The closed meshes' triangles, then the open ones'.
  const size_t indices = closed_.size() + open_.size();
  if (indices > indexCapacity_) {
    indexCapacity_ = indices * 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indexCapacity_ * sizeof(uint32_t)), nullptr,
                 GL_STREAM_DRAW);
  }
  // No empty uploads: WebGL 2 reads a length of 0 as "the rest of the source" (all of the page's
  // memory), refuses it and warns.
  if (!closed_.empty())
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(closed_.size() * sizeof(uint32_t)), closed_.data());
  // Open indices start where the closed ones end, the same byte offset the second draw uses: 300
  // closed indices put it at 1200.
  if (!open_.empty())
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER,
                    static_cast<GLintptr>(closed_.size() * sizeof(uint32_t)),
                    static_cast<GLsizeiptr>(open_.size() * sizeof(uint32_t)), open_.data());
  int draws = 0;
  // The light's view has no mirror: outward faces wind counter-clockwise.
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  if (!closed_.empty()) {
    glEnable(GL_CULL_FACE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(closed_.size()), GL_UNSIGNED_INT, nullptr);
    ++draws;
  }
  if (!open_.empty()) {
    glDisable(GL_CULL_FACE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(open_.size()), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(closed_.size() * sizeof(uint32_t)));
    ++draws;
  }
  // Culling ends up off, but the front face and cull face settings above stay in force for
  // whatever draws next.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  return draws;
}

}  // namespace render
