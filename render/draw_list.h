// DrawList: everything one frame draws, gathered from the scene on the CPU (SceneCollector)
// before any GL call, so that what is drawn can be tested without a GPU.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/media/renderer.h"
#include "render/camera_view.h"
#include "render/mesh_registry.h"
#include "render/quad_batch.h"

namespace render {

struct MeshInstance {
  MeshId mesh = MeshIdOf(engine::MeshPrimitive::Box);
  engine::Mat4 model{1};
  engine::Color color;
  engine::Vec3 emission{0, 0, 0};
  float smoothness = 0;
  float depth = 0;         // eye distance, metres: transparent instances draw far to near
  bool castShadow = true;  // into the shadow map (opaque instances only)
  // Who draws it (a renderer, a rig) and which of its instances: a caster that keeps its identity
  // and pose from frame to frame may have its shadow drawn once. Null: never kept.
  const void* source = nullptr;
  uint32_t part = 0;
  // Mirrored transforms (negative scale on an odd number of axes) wind the other way.
  bool mirrored() const { return glm::determinant(engine::Mat3(model)) < 0; }
};

struct Lighting {
  engine::Vec3 towardsLight{0.3f, 0.8f, -0.5f};  // unit vector from the surface to the light
  engine::Vec3 lightColor{1, 0.96f, 0.9f};       // colour x intensity, linear
  // Ambient, in linear light, blended from ground to sky by the normal's up component. With a
  // sun 50 degrees up, a floor facing the sky comes out close to its material colour.
  engine::Vec3 ambientSky{0.20f, 0.22f, 0.26f};
  engine::Vec3 ambientGround{0.09f, 0.085f, 0.08f};
  // The light's Light.shadows: a shadow map when the renderer has one, else blob shadows under
  // characters and items. Without it, the blobs stay as the cheap fallback.
  bool shadows = true;
  bool shadowMap = false;  // this frame casts through the shadow map (no blobs then)
};

struct DrawList {
  bool hasCamera = false;
  CameraView camera;
  engine::Color clearColor{0.19f, 0.30f, 0.47f, 1};
  Lighting lighting;
  std::vector<MeshInstance> opaque;
  std::vector<MeshInstance> transparent;  // sorted far to near
  QuadBatch shadows;                      // world space, on the ground
  QuadBatch world;                        // world space: sprites, world canvases, particles
  QuadBatch overlay;                      // screen pixels, origin bottom-left
  int objectsVisited = 0;

  void Clear();
};

}  // namespace render
