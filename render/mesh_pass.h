// MeshPass: the registry's meshes in GL buffers (uploaded once, as they appear, welded) and the
// instanced, lit draws of a frame's mesh instances that may show, one draw per run of instances
// that share mesh, detail and winding; also the depth-only draws of the shadow casters (those that
// move into the per-frame map, the still ones into the lasting map when it changes) and the shadow
// lookups. Rounded built-in shapes are drawn as finely as their size on screen (or in a map) needs.
#pragma once

#include <string>
#include <vector>

#include "render/depth_batch.h"
#include "render/draw_list.h"
#include "render/frame_stats.h"
#include "render/frustum.h"
#include "render/lasting_shadows.h"
#include "render/mesh_registry.h"
#include "render/primitive_mesh.h"
#include "render/shader.h"
#include "render/shadow_map.h"

namespace render {

class MeshPass {
 public:
  MeshPass() = default;
  ~MeshPass();
  MeshPass(const MeshPass&) = delete;
  MeshPass& operator=(const MeshPass&) = delete;

  bool Init(GlslDialect dialect, std::string& error);
  // Uploads meshes new to the registry, then the frame's instances that may show: opaque ones
  // grouped by mesh and winding (one draw per group), transparent ones kept in their far-to-near
  // order, and with a light view the shadow casters that may fall in its square.
  // With `lasting`, casters that keep still are drawn once into its map instead of every frame.
  void Prepare(const DrawList& list, const MeshRegistry& meshes, const ShadowView* light,
               int viewportHeight, LastingShadows* lasting = nullptr);
  // Depth of the opaque shadow casters into the bound shadow map, from the light's view.
  void DrawShadowCasters(const ShadowView& view, FrameStats& stats);
  // Depth of the lasting casters that reach the region of the lasting map being drawn again.
  void DrawLastingCasters(const ShadowView& view, FrameStats& stats);
  // Receivers look the maps up from here on (the nearer depth of the two counts); without a call
  // (or with null) they are all lit.
  void UseShadows(const ShadowView* view, unsigned depthTexture,
                  const ShadowView* lastingView = nullptr, unsigned lastingTexture = 0);
  void DrawOpaque(FrameStats& stats);
  // Blended, without depth writes; after the opaque pass and the shadows.
  void DrawTransparent(FrameStats& stats);

 private:
  struct Geometry {
    unsigned vao = 0, vertices = 0, indices = 0;
    int indexCount = 0;
  };
  struct GpuMesh {
    Geometry shaded;  // equal vertices merged
    // Every corner merged, on the CPU: positions are all the depth pass reads.
    std::vector<engine::Vec3> corners;
    std::vector<uint32_t> cornerTriangles;
    engine::Vec3 centre{0, 0, 0};  // of the vertices' box, and its bounding sphere
    engine::Vec3 halfSize{0, 0, 0};
    float radius = 0;
    bool closed = false;  // IsClosedSurface: the depth pass may cull its back faces
  };
  struct Instance {  // the shader derives the normals' matrix from the model's
    float model[16];
    float color[4];
    float emission[4];  // rgb + smoothness
  };
  struct Run {
    MeshId mesh;
    MeshDetail detail;
    bool mirrored;
    size_t first, count;
  };
  struct Bounds {  // an instance's box in the world (along the world's axes) and a sphere holding
                   // it
    engine::Vec3 centre;
    engine::Vec3 halfExtents;
    float radius;
  };
  struct DepthCaster {
    MeshId mesh;
    MeshDetail detail;
    engine::Mat4 model;
  };
  struct Pick {  // an opaque instance that may show in a pass, and the detail it shows at
    size_t index;
    MeshDetail detail;
  };
  Geometry MakeGeometry(const MeshData& data);
  GpuMesh MakeGpuMesh(const MeshData& data);
  void UploadMeshes(const MeshRegistry& meshes);
  void Upload(const DrawList& list, const ShadowView* light, LastingShadows* lasting);
  void PickCasters(const DrawList& list, const ShadowView& light, LastingShadows* lasting);
  int DrawDepth(const std::vector<DepthCaster>& casters, const ShadowView& view,
                FrameStats& stats);  // instances drawn
  Bounds BoundsOf(const MeshInstance& m) const;
  float PixelRadius(const Bounds& bounds) const;
  static MeshDetail DetailFor(MeshId mesh, float radius, MeshDetail finest);
  const GpuMesh& MeshOf(MeshId mesh, MeshDetail detail) const;
  void DrawRuns(const std::vector<Run>& runs, FrameStats& stats);
  void Begin();
  void End();

  std::vector<GpuMesh> meshes_;
  std::vector<GpuMesh>
      coarseMeshes_[kMeshDetailCount];  // the built-in shapes cut coarser, by MeshDetail
  unsigned instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  ShaderProgram program_, depthProgram_;
  DepthBatch depthBatch_;
  int uViewProjection_ = -1, uTowardsLight_ = -1, uLightColor_ = -1, uAmbientSky_ = -1,
      uAmbientGround_ = -1, uEye_ = -1, uShadowMatrix_ = -1, uShadowOn_ = -1, uShadowMap_ = -1,
      uShadowNormalOffset_ = -1, uLightViewProjection_ = -1, uLastingMap_ = -1, uLastingOn_ = -1,
      uLastingScale_ = -1, uLastingOffset_ = -1, uShadowTexel_ = -1, uLastingTexel_ = -1;
  std::vector<Instance> instances_;
  std::vector<Run> opaqueRuns_, transparentRuns_;
  std::vector<Pick> picks_;
  std::vector<Bounds> bounds_;  // of each opaque instance
  std::vector<DepthCaster> frameCasters_, lastingCasters_;
  std::vector<size_t> observed_;  // opaque instances told to the lasting map, in that order
  engine::Mat4 viewProjection_{1};
  float pixelsPerUnitAtUnitDepth_ = 1;  // a metre at one metre of eye depth, in viewport pixels
  Lighting lighting_;
  engine::Vec3 eye_{0, 0, 0};
  bool shadowsOn_ = false;
  engine::Mat4 shadowMatrix_{1};
  float shadowNormalOffset_ = 0;
  unsigned shadowTexture_ = 0;
  bool lastingOn_ = false;
  engine::Vec3 lastingScale_{1, 1, 1}, lastingOffset_{0, 0, 0};
  unsigned lastingTexture_ = 0;
  float shadowTexelUv_ = 0, lastingTexelUv_ = 0;  // one texel of each map, texture coordinates
};

}  // namespace render
