// Instanced mesh drawing. ES 3.0 has no base-instance draws, so each run re-points the
// per-instance attributes at its slice of the shared instance buffer.
#include "render/mesh_pass.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "render/gl.h"
#include "render/shader_sources.h"

namespace render {
namespace {

constexpr GLuint kFirstInstanceAttribute = 2;  // model 2..5, normal 6..8, colour 9, emission 10

void PointInstanceAttributes(size_t firstInstance, size_t stride) {
  const auto base = static_cast<uintptr_t>(firstInstance * stride);
  auto attrib = [&](GLuint index, GLint components, size_t offset) {
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(base + offset));
  };
  for (GLuint c = 0; c < 4; ++c) attrib(kFirstInstanceAttribute + c, 4, c * 4 * sizeof(float));
  for (GLuint c = 0; c < 3; ++c) attrib(6 + c, 3, (16 + c * 3) * sizeof(float));
  attrib(9, 4, 25 * sizeof(float));
  attrib(10, 4, 29 * sizeof(float));
}

}  // namespace

MeshPass::~MeshPass() {
  for (const std::vector<GpuMesh>* list : {&meshes_, &casterMeshes_})
    for (const GpuMesh& m : *list) {
      if (m.vao) glDeleteVertexArrays(1, &m.vao);
      if (m.vertices) glDeleteBuffers(1, &m.vertices);
      if (m.indices) glDeleteBuffers(1, &m.indices);
    }
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

bool MeshPass::Init(GlslDialect dialect, std::string& error) {
  if (!program_.Build("mesh", dialect, shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
  if (!depthProgram_.Build("depth", dialect, shaders::kDepthVertex, shaders::kDepthFragment, error)) return false;
  uViewProjection_ = program_.Uniform("uViewProjection");
  uTowardsLight_ = program_.Uniform("uTowardsLight");
  uLightColor_ = program_.Uniform("uLightColor");
  uAmbientSky_ = program_.Uniform("uAmbientSky");
  uAmbientGround_ = program_.Uniform("uAmbientGround");
  uEye_ = program_.Uniform("uEye");
  uShadowMatrix_ = program_.Uniform("uShadowMatrix");
  uShadowOn_ = program_.Uniform("uShadowOn");
  uShadowMap_ = program_.Uniform("uShadowMap");
  uShadowNormalOffset_ = program_.Uniform("uShadowNormalOffset");
  uLightViewProjection_ = depthProgram_.Uniform("uLightViewProjection");
  glGenBuffers(1, &instanceBuffer_);
  for (int i = 0; i < kPrimitiveCount; ++i)
    casterMeshes_.push_back(MakeGpuMesh(BuildCasterPrimitive(static_cast<engine::MeshPrimitive>(i))));
  return true;
}

MeshPass::GpuMesh MeshPass::MakeGpuMesh(const MeshData& data) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(11);
  glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
  glEnableVertexAttribArray(12);
  glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, surface)));
  glGenBuffers(1, &m.indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  m.indexCount = static_cast<int>(data.indices.size());
  engine::Vec3 lo(0), hi(0);
  if (!data.vertices.empty()) lo = hi = data.vertices[0].position;
  for (const MeshVertex& v : data.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  m.centre = (lo + hi) * 0.5f;
  m.radius = glm::length(hi - lo) * 0.5f;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (GLuint a = kFirstInstanceAttribute; a <= 10; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return m;
}

void MeshPass::UploadMeshes(const MeshRegistry& registry) {
  for (size_t i = meshes_.size(); i < registry.size(); ++i) meshes_.push_back(MakeGpuMesh(registry.Get(static_cast<MeshId>(i))));
}

bool MeshPass::MayShow(const Frustum& frustum, const MeshInstance& m) const {
  const GpuMesh& mesh = meshes_[static_cast<size_t>(m.mesh)];
  const float scale = std::max({glm::length(engine::Vec3(m.model[0])), glm::length(engine::Vec3(m.model[1])),
                                glm::length(engine::Vec3(m.model[2]))});
  return frustum.MayTouch(engine::Vec3(m.model * engine::Vec4(mesh.centre, 1)), mesh.radius * scale);
}

void MeshPass::Upload(const DrawList& list, const ShadowView* light) {
  instances_.clear();
  opaqueRuns_.clear();
  transparentRuns_.clear();
  casterRuns_.clear();
  auto push = [&](const MeshInstance& m) {
    Instance in;
    std::memcpy(in.model, &m.model[0][0], sizeof in.model);
    const engine::Mat3 linear(m.model);
    const float det = glm::determinant(linear);
    // Normals need the inverse transpose; a collapsed (zero-scale) object is invisible anyway.
    const engine::Mat3 normal = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
    std::memcpy(in.normal, &normal[0][0], sizeof in.normal);
    const float color[4] = {m.color.r, m.color.g, m.color.b, m.color.a};
    const float emission[4] = {m.emission.x, m.emission.y, m.emission.z, m.smoothness};
    std::memcpy(in.color, color, sizeof color);
    std::memcpy(in.emission, emission, sizeof emission);
    instances_.push_back(in);
  };
  auto extend = [&](std::vector<Run>& runs, const MeshInstance& m) {
    const bool mirrored = m.mirrored();
    if (runs.empty() || runs.back().mesh != m.mesh || runs.back().mirrored != mirrored)
      runs.push_back({m.mesh, mirrored, instances_.size(), 0});
    push(m);
    ++runs.back().count;
  };
  // Opaque: group by mesh and winding so that each group is one draw. Each pass gets its own
  // slices of the buffer holding only what may show in it: the camera's view for the lit draws,
  // the light's square for the casters.
  order_.resize(list.opaque.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
    const MeshInstance &x = list.opaque[a], &y = list.opaque[b];
    if (x.mesh != y.mesh) return x.mesh < y.mesh;
    return x.mirrored() < y.mirrored();
  });
  const Frustum camera(list.camera.ViewProjection());
  for (size_t i : order_)
    if (MayShow(camera, list.opaque[i])) extend(opaqueRuns_, list.opaque[i]);
  if (light) {
    const Frustum lightBox(light->viewProjection);
    for (size_t i : order_)
      if (list.opaque[i].castShadow && MayShow(lightBox, list.opaque[i])) extend(casterRuns_, list.opaque[i]);
  }
  for (const MeshInstance& m : list.transparent)
    if (MayShow(camera, m)) extend(transparentRuns_, m);

  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t bytes = instances_.size() * sizeof(Instance);
  if (instances_.size() > instanceCapacity_) {
    instanceCapacity_ = std::max(instances_.size(), instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

void MeshPass::DrawRuns(const std::vector<Run>& runs, FrameStats& stats) {
  for (const Run& run : runs) {
    const GpuMesh& m = meshes_[static_cast<size_t>(run.mesh)];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    PointInstanceAttributes(run.first, sizeof(Instance));
    // The view's z mirror turns outward counter-clockwise triangles clockwise on screen;
    // mirrored objects turn them back.
    glFrontFace(run.mirrored ? GL_CCW : GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(run.count));
    ++stats.drawCalls;
    stats.meshInstances += static_cast<int>(run.count);
  }
}

void MeshPass::Prepare(const DrawList& list, const MeshRegistry& meshes, const ShadowView* light) {
  UploadMeshes(meshes);
  Upload(list, light);
  viewProjection_ = list.camera.ViewProjection();
  lighting_ = list.lighting;
  eye_ = list.camera.position;
}

void MeshPass::Begin() {
  program_.Use();
  glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, &viewProjection_[0][0]);
  glUniform3fv(uTowardsLight_, 1, &lighting_.towardsLight[0]);
  glUniform3fv(uLightColor_, 1, &lighting_.lightColor[0]);
  glUniform3fv(uAmbientSky_, 1, &lighting_.ambientSky[0]);
  glUniform3fv(uAmbientGround_, 1, &lighting_.ambientGround[0]);
  glUniform3fv(uEye_, 1, &eye_[0]);
  glUniform1i(uShadowOn_, shadowsOn_ ? 1 : 0);
  glUniformMatrix4fv(uShadowMatrix_, 1, GL_FALSE, &shadowMatrix_[0][0]);
  glUniform1f(uShadowNormalOffset_, shadowsOn_ ? shadowNormalOffset_ : 0.0f);
  glUniform1i(uShadowMap_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowsOn_ ? shadowTexture_ : 0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
}

void MeshPass::UseShadows(const ShadowView* view, unsigned depthTexture) {
  shadowsOn_ = view != nullptr && depthTexture != 0;
  if (!shadowsOn_) return;
  shadowMatrix_ = view->textureMatrix;
  shadowNormalOffset_ = view->texelWorld * 1.5f;
  shadowTexture_ = depthTexture;
}

void MeshPass::DrawShadowCasters(const ShadowView& view, FrameStats& stats) {
  depthProgram_.Use();
  glUniformMatrix4fv(uLightViewProjection_, 1, GL_FALSE, &view.viewProjection[0][0]);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glCullFace(GL_BACK);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  for (const Run& run : casterRuns_) {
    // The built-in shapes are closed: along any ray from the light the first surface met faces
    // the light, so their back faces add nothing but cost. Model meshes may be open (a thin
    // prop's single sheet), so both of their faces cast. The light's view has no mirror, so
    // outward faces wind counter-clockwise unless the instance mirrors them.
    const bool builtIn = run.mesh < kPrimitiveCount;
    if (builtIn) {
      glEnable(GL_CULL_FACE);
      glFrontFace(run.mirrored ? GL_CW : GL_CCW);
    } else {
      glDisable(GL_CULL_FACE);
    }
    const GpuMesh& m = builtIn ? casterMeshes_[static_cast<size_t>(run.mesh)] : meshes_[static_cast<size_t>(run.mesh)];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    PointInstanceAttributes(run.first, sizeof(Instance));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(run.count));
    ++stats.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

void MeshPass::End() {
  glBindTexture(GL_TEXTURE_2D, 0);
  glFrontFace(GL_CCW);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void MeshPass::DrawOpaque(FrameStats& stats) {
  if (opaqueRuns_.empty()) return;
  Begin();
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  DrawRuns(opaqueRuns_, stats);
  End();
}

void MeshPass::DrawTransparent(FrameStats& stats) {
  if (transparentRuns_.empty()) return;
  Begin();
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  DrawRuns(transparentRuns_, stats);
  End();
}

}  // namespace render
