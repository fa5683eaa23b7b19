// Instanced mesh drawing. ES 3.0 has no base-instance draws, so each run re-points the
// per-instance attributes at its slice of the shared instance buffer.
#include "render/mesh_pass.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "render/gl.h"
#include "render/shader_sources.h"

namespace render {
namespace {

constexpr GLuint kFirstInstanceAttribute = 2;  // model 2..5, colour 9, emission 10
constexpr GLuint kInstanceAttributes[] = {2, 3, 4, 5, 9, 10};
// Radii (pixels on screen, texels in the shadow map) below which a rounded shape's coarser cuts
// cannot be told from the finer: its outline is within about a pixel of the true one.
constexpr float kLowDetailBelow = 10;
constexpr float kMediumDetailBelow = 28;

// sRGB to linear light, the gamma 2.2 the shader encodes with.
float ToLinear(float srgb) {
  return std::pow(std::max(srgb, 0.0f), 2.2f);
}

bool IsRounded(engine::MeshPrimitive shape) {
  return shape != engine::MeshPrimitive::Box && shape != engine::MeshPrimitive::Plane;
}

void PointInstanceAttributes(size_t firstInstance, size_t stride) {
  const auto base = static_cast<uintptr_t>(firstInstance * stride);
  auto attrib = [&](GLuint index, GLint components, size_t offset) {
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(base + offset));
  };
  for (GLuint c = 0; c < 4; ++c) attrib(kFirstInstanceAttribute + c, 4, c * 4 * sizeof(float));
  attrib(9, 4, 16 * sizeof(float));
  attrib(10, 4, 20 * sizeof(float));
}

}  // namespace

MeshPass::~MeshPass() {
  auto release = [](const std::vector<GpuMesh>& list) {
    for (const GpuMesh& m : list) {
      if (m.shaded.vao) glDeleteVertexArrays(1, &m.shaded.vao);
      if (m.shaded.vertices) glDeleteBuffers(1, &m.shaded.vertices);
      if (m.shaded.indices) glDeleteBuffers(1, &m.shaded.indices);
    }
  };
  release(meshes_);
  for (const std::vector<GpuMesh>& coarse : coarseMeshes_)
    release(coarse);  // the Full slot is empty
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

bool MeshPass::Init(GlslDialect dialect, std::string& error) {
  if (!program_.Build("mesh", dialect, shaders::kMeshVertex, shaders::kMeshFragment, error))
    return false;
  if (!depthProgram_.Build("depth", dialect, shaders::kDepthVertex, shaders::kDepthFragment, error))
    return false;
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
  uLastingMap_ = program_.Uniform("uLastingMap");
  uLastingOn_ = program_.Uniform("uLastingOn");
  uLastingScale_ = program_.Uniform("uLastingScale");
  uLastingOffset_ = program_.Uniform("uLastingOffset");
  uShadowTexel_ = program_.Uniform("uShadowTexel");
  uLastingTexel_ = program_.Uniform("uLastingTexel");
  uLightViewProjection_ = depthProgram_.Uniform("uLightViewProjection");
  glGenBuffers(1, &instanceBuffer_);
  for (MeshDetail detail : {MeshDetail::Medium, MeshDetail::Low})
    for (int i = 0; i < kPrimitiveCount; ++i)
      coarseMeshes_[static_cast<size_t>(detail)].push_back(
          MakeGpuMesh(BuildPrimitive(static_cast<engine::MeshPrimitive>(i), detail)));
  return true;
}

MeshPass::Geometry MeshPass::MakeGeometry(const MeshData& data) {
  Geometry g;
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
  // Colours go up in linear light, so that no vertex decodes its own.
  std::vector<MeshVertex> vertices = data.vertices;
  for (MeshVertex& v : vertices)
    v.color = {ToLinear(v.color.r), ToLinear(v.color.g), ToLinear(v.color.b), v.color.a};
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
               vertices.data(), GL_STATIC_DRAW);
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
  glGenBuffers(1, &g.indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
               GL_STATIC_DRAW);
  g.indexCount = static_cast<int>(data.indices.size());
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (GLuint a : kInstanceAttributes) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return g;
}

// Every vertex is shaded once per instance however many triangles share it, so the lit draw
// gets the mesh with its equal vertices merged; the depth pass, which needs positions alone, keeps
// the mesh's corners merged on the CPU for its batch.
MeshPass::GpuMesh MeshPass::MakeGpuMesh(const MeshData& data) {
  GpuMesh m;
  m.shaded = MakeGeometry(WeldVertices(data, WeldBy::WholeVertex));
  const MeshData corners = WeldVertices(data, WeldBy::Position);
  m.corners.reserve(corners.vertices.size());
  for (const MeshVertex& v : corners.vertices) m.corners.push_back(v.position);
  m.cornerTriangles = corners.indices;
  engine::Vec3 lo(0), hi(0);
  if (!data.vertices.empty()) lo = hi = data.vertices[0].position;
  for (const MeshVertex& v : data.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  m.centre = (lo + hi) * 0.5f;
  m.halfSize = (hi - lo) * 0.5f;
  m.radius = glm::length(hi - lo) * 0.5f;
  m.closed = IsClosedSurface(data);
  return m;
}

void MeshPass::UploadMeshes(const MeshRegistry& registry) {
  for (size_t i = meshes_.size(); i < registry.size(); ++i)
    meshes_.push_back(MakeGpuMesh(registry.Get(static_cast<MeshId>(i))));
}

MeshPass::Bounds MeshPass::BoundsOf(const MeshInstance& m) const {
  const GpuMesh& mesh = meshes_[static_cast<size_t>(m.mesh)];
  const engine::Mat3 linear(m.model);
  Bounds b;
  b.centre = engine::Vec3(m.model * engine::Vec4(mesh.centre, 1));
  b.halfExtents = BoxHalfExtents(linear, mesh.halfSize);
  // Both spheres hold the mesh: the one round the transformed box is far tighter for long, thin
  // things (walls), the scaled one for turned round things.
  const float scale =
      std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
  b.radius = std::min(mesh.radius * scale, glm::length(b.halfExtents));
  return b;
}

MeshDetail MeshPass::DetailFor(MeshId mesh, float radius, MeshDetail finest) {
  if (mesh >= kPrimitiveCount || !IsRounded(static_cast<engine::MeshPrimitive>(mesh)))
    return MeshDetail::Full;
  MeshDetail detail = radius < kLowDetailBelow      ? MeshDetail::Low
                      : radius < kMediumDetailBelow ? MeshDetail::Medium
                                                    : MeshDetail::Full;
  return std::max(detail, finest);  // the coarser of the two
}

float MeshPass::PixelRadius(const Bounds& bounds) const {
  const float w = (viewProjection_ * engine::Vec4(bounds.centre, 1)).w;
  if (w <= 1e-3f) return 1e9f;  // at or behind the eye: as fine as it comes
  return bounds.radius * pixelsPerUnitAtUnitDepth_ / w;
}

// The casters that may fall in the per-frame map's square, less those whose depth lasts in the
// lasting map; and those to draw again into the part of the lasting map that changed. An outline a
// few texels wide in a map needs far fewer facets than its shading does.
void MeshPass::PickCasters(const DrawList& list, const ShadowView& light, LastingShadows* lasting) {
  const Frustum lightBox(light.viewProjection);
  frameCasters_.clear();
  lastingCasters_.clear();
  observed_.clear();
  auto cast = [&](std::vector<DepthCaster>& into, size_t i, float texelWorld) {
    const MeshInstance& m = list.opaque[i];
    into.push_back(
        {m.mesh, DetailFor(m.mesh, bounds_[i].radius / texelWorld, MeshDetail::Medium), m.model});
  };
  auto castPerFrame = [&](size_t i) {
    if (lightBox.MayTouch(bounds_[i].centre, bounds_[i].radius))
      cast(frameCasters_, i, light.texelWorld);
  };
  if (lasting) lasting->Begin(list.lighting.towardsLight);
  for (size_t i = 0; i < list.opaque.size(); ++i) {
    const MeshInstance& m = list.opaque[i];
    if (!m.castShadow) continue;
    if (lasting && m.source) {
      lasting->Observe({m.source, m.part}, m.mesh, m.model, bounds_[i].centre,
                       bounds_[i].halfExtents);
      observed_.push_back(i);
    } else {
      castPerFrame(i);
    }
  }
  if (!lasting) return;
  lasting->Settle();
  for (size_t n = 0; n < observed_.size(); ++n) {
    if (!lasting->lasting(n))
      castPerFrame(observed_[n]);
    else if (lasting->Redraw(n))
      cast(lastingCasters_, observed_[n], lasting->view().texelWorld);
  }
}

void MeshPass::Upload(const DrawList& list, const ShadowView* light, LastingShadows* lasting) {
  instances_.clear();
  opaqueRuns_.clear();
  transparentRuns_.clear();
  static_assert(offsetof(Instance, color) == 16 * sizeof(float) &&
                    offsetof(Instance, emission) == 20 * sizeof(float),
                "PointInstanceAttributes reads the instances at these offsets");
  auto push = [&](const MeshInstance& m) {
    Instance in;
    std::memcpy(in.model, &m.model[0][0], sizeof in.model);
    const float color[4] = {ToLinear(m.color.r), ToLinear(m.color.g), ToLinear(m.color.b),
                            m.color.a};
    const float emission[4] = {m.emission.x, m.emission.y, m.emission.z, m.smoothness};
    std::memcpy(in.color, color, sizeof color);
    std::memcpy(in.emission, emission, sizeof emission);
    instances_.push_back(in);
  };
  auto extend = [&](std::vector<Run>& runs, const MeshInstance& m, MeshDetail detail) {
    const bool mirrored = m.mirrored();
    if (runs.empty() || runs.back().mesh != m.mesh || runs.back().detail != detail ||
        runs.back().mirrored != mirrored)
      runs.push_back({m.mesh, detail, mirrored, instances_.size(), 0});
    push(m);
    ++runs.back().count;
  };
  // Opaque: grouped by mesh, detail and winding so that each group is one draw, holding only what
  // may show in the camera's view, each shape cut as finely as its size there needs. The casters
  // go to the depth passes' batches, which read their world matrices alone.
  // Planes (floors, the yard) go last: what stands on them is drawn first, so the depth test turns
  // away their hidden fragments before they are shaded.
  auto order = [](MeshId mesh) {
    return mesh == MeshIdOf(engine::MeshPrimitive::Plane) ? INT_MAX : mesh;
  };
  auto group = [&](std::vector<Pick>& picks, std::vector<Run>& runs) {
    std::stable_sort(picks.begin(), picks.end(), [&](const Pick& a, const Pick& b) {
      const MeshInstance &x = list.opaque[a.index], &y = list.opaque[b.index];
      if (x.mesh != y.mesh) return order(x.mesh) < order(y.mesh);
      if (a.detail != b.detail) return a.detail < b.detail;
      return x.mirrored() < y.mirrored();
    });
    for (const Pick& pick : picks) extend(runs, list.opaque[pick.index], pick.detail);
  };
  const Frustum camera(list.camera.ViewProjection());
  picks_.clear();
  bounds_.clear();
  for (size_t i = 0; i < list.opaque.size(); ++i) {
    const Bounds& bounds = bounds_.emplace_back(BoundsOf(list.opaque[i]));
    if (camera.MayTouch(bounds.centre, bounds.radius))
      picks_.push_back({i, DetailFor(list.opaque[i].mesh, PixelRadius(bounds), MeshDetail::Full)});
  }
  group(picks_, opaqueRuns_);
  if (light) PickCasters(list, *light, lasting);
  for (const MeshInstance& m : list.transparent) {
    const Bounds bounds = BoundsOf(m);
    if (camera.MayTouch(bounds.centre, bounds.radius))
      extend(transparentRuns_, m, DetailFor(m.mesh, PixelRadius(bounds), MeshDetail::Full));
  }

  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t bytes = instances_.size() * sizeof(Instance);
  if (instances_.size() > instanceCapacity_) {
    instanceCapacity_ = std::max(instances_.size(), instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)),
                 nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0)
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

const MeshPass::GpuMesh& MeshPass::MeshOf(MeshId mesh, MeshDetail detail) const {
  if (detail == MeshDetail::Full) return meshes_[static_cast<size_t>(mesh)];
  return coarseMeshes_[static_cast<size_t>(detail)][static_cast<size_t>(mesh)];
}

void MeshPass::DrawRuns(const std::vector<Run>& runs, FrameStats& stats) {
  for (const Run& run : runs) {
    const GpuMesh& m = MeshOf(run.mesh, run.detail);
    glBindVertexArray(m.shaded.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    PointInstanceAttributes(run.first, sizeof(Instance));
    // The view's z mirror turns outward counter-clockwise triangles clockwise on screen;
    // mirrored objects turn them back.
    glFrontFace(run.mirrored ? GL_CCW : GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, m.shaded.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(run.count));
    ++stats.drawCalls;
    stats.meshInstances += static_cast<int>(run.count);
    stats.triangles += static_cast<int>(m.shaded.indexCount / 3 * run.count);
  }
}

void MeshPass::Prepare(const DrawList& list, const MeshRegistry& meshes, const ShadowView* light,
                       int viewportHeight, LastingShadows* lasting) {
  UploadMeshes(meshes);
  viewProjection_ = list.camera.ViewProjection();
  pixelsPerUnitAtUnitDepth_ =
      list.camera.ProjectionMatrix()[1][1] * 0.5f * static_cast<float>(viewportHeight);
  Upload(list, light, lasting);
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
  glUniform1i(uLastingMap_, 1);
  glUniform1i(uLastingOn_, lastingOn_ ? 1 : 0);
  glUniform3fv(uLastingScale_, 1, &lastingScale_[0]);
  glUniform3fv(uLastingOffset_, 1, &lastingOffset_[0]);
  glUniform2f(uShadowTexel_, shadowTexelUv_, shadowTexelUv_);
  glUniform2f(uLastingTexel_, lastingTexelUv_, lastingTexelUv_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, lastingOn_ ? lastingTexture_ : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowsOn_ ? shadowTexture_ : 0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
}

void MeshPass::UseShadows(const ShadowView* view, unsigned depthTexture,
                          const ShadowView* lastingView, unsigned lastingTexture) {
  shadowsOn_ = view != nullptr && depthTexture != 0;
  lastingOn_ = shadowsOn_ && lastingView != nullptr && lastingTexture != 0;
  if (!shadowsOn_) return;
  shadowMatrix_ = view->textureMatrix;
  shadowTexture_ = depthTexture;
  float texel = view->texelWorld;
  auto texelUv = [](const ShadowView& v) {
    return v.radius > 0 ? v.texelWorld / (2 * v.radius) : 0;
  };
  shadowTexelUv_ = texelUv(*view);
  if (lastingOn_) {
    // Both views look along the same sun, so one map's coordinates are the other's scaled and
    // moved: the shader needs no second matrix per vertex.
    const engine::Mat4 toLasting = lastingView->textureMatrix * glm::inverse(view->textureMatrix);
    lastingScale_ = {toLasting[0][0], toLasting[1][1], toLasting[2][2]};
    lastingOffset_ = engine::Vec3(toLasting[3]);
    lastingTexture_ = lastingTexture;
    lastingTexelUv_ = texelUv(*lastingView);
    texel = std::max(texel, lastingView->texelWorld);
  }
  shadowNormalOffset_ = texel * 1.5f;
}

void MeshPass::DrawShadowCasters(const ShadowView& view, FrameStats& stats) {
  stats.shadowCasters += DrawDepth(frameCasters_, view, stats);
}

void MeshPass::DrawLastingCasters(const ShadowView& view, FrameStats& stats) {
  stats.lastingCasters += DrawDepth(lastingCasters_, view, stats);
}

// Along any ray from the light the first surface of a closed mesh met faces the light, so its back
// faces add nothing but cost; open meshes (a thin prop's single sheet) cast with both faces.
int MeshPass::DrawDepth(const std::vector<DepthCaster>& casters, const ShadowView& view,
                        FrameStats& stats) {
  depthBatch_.Clear();
  for (const DepthCaster& c : casters) {
    const GpuMesh& m = MeshOf(c.mesh, c.detail);
    depthBatch_.Add(m.corners, m.cornerTriangles, c.model, m.closed);
  }
  const int instances = static_cast<int>(casters.size());
  if (depthBatch_.empty()) return instances;
  depthProgram_.Use();
  glUniformMatrix4fv(uLightViewProjection_, 1, GL_FALSE, &view.viewProjection[0][0]);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  stats.drawCalls += depthBatch_.Draw();
  stats.shadowTriangles += static_cast<int>(depthBatch_.triangleCount());
  glDisable(GL_POLYGON_OFFSET_FILL);
  return instances;
}

void MeshPass::End() {
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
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
