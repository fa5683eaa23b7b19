// MeshPass: the built-in meshes in GL buffers (made once) and the instanced, lit draws of a
// frame's mesh instances, one draw per run of instances that share mesh and winding.
#pragma once

#include <string>
#include <vector>

#include "render/draw_list.h"
#include "render/frame_stats.h"
#include "render/primitive_mesh.h"
#include "render/shader.h"

namespace render {

class MeshPass {
 public:
  MeshPass() = default;
  ~MeshPass();
  MeshPass(const MeshPass&) = delete;
  MeshPass& operator=(const MeshPass&) = delete;

  bool Init(GlslDialect dialect, std::string& error);
  // Uploads the frame's instances: opaque ones grouped by mesh and winding (one draw per
  // group), transparent ones kept in their far-to-near order.
  void Prepare(const DrawList& list);
  void DrawOpaque(FrameStats& stats);
  // Blended, without depth writes; after the opaque pass and the shadows.
  void DrawTransparent(FrameStats& stats);

 private:
  struct GpuMesh {
    unsigned vao = 0, vertices = 0, indices = 0;
    int indexCount = 0;
  };
  struct Instance {
    float model[16];
    float normal[9];
    float color[4];
    float emission[4];  // rgb + smoothness
  };
  struct Run {
    engine::MeshPrimitive mesh;
    bool mirrored;
    size_t first, count;
  };
  void Upload(const DrawList& list);
  void DrawRuns(const std::vector<Run>& runs, FrameStats& stats);
  void Begin();
  void End();

  GpuMesh meshes_[kPrimitiveCount];
  unsigned instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  ShaderProgram program_;
  int uViewProjection_ = -1, uTowardsLight_ = -1, uLightColor_ = -1, uAmbientSky_ = -1, uAmbientGround_ = -1,
      uEye_ = -1;
  std::vector<Instance> instances_;
  std::vector<Run> opaqueRuns_, transparentRuns_;
  std::vector<size_t> order_;
  engine::Mat4 viewProjection_{1};
  Lighting lighting_;
  engine::Vec3 eye_{0, 0, 0};
};

}  // namespace render
