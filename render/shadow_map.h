// ShadowMap: the sun's depth map. FitShadowView (CPU) places a square light view over what the
// camera sees of the ground, sized from the view alone and snapped to whole texels, so that a
// following camera slides the map without the shadow edges crawling. The GL part is a depth
// texture with hardware comparison (bilinear, sampled four times by the mesh shader).
#pragma once

#include "engine/core/math.h"
#include "render/camera_view.h"

namespace render {

struct ShadowView {
  engine::Mat4 viewProjection{1};  // world -> light clip space
  engine::Mat4 textureMatrix{1};   // world -> 0..1 map coordinates and depth
  float radius = 0;                // half width of the covered square, metres
  float texelWorld = 0;            // one texel, metres
};

// The light view for a map of `size` texels covering the camera's ground footprint (the ground
// and things up to a few metres above it, out to a limited distance).
ShadowView FitShadowView(const CameraView& camera, engine::Vec3 towardsLight, int size);
// World -> the light's plane: x and y across the light, z along it. Every view of one light shares
// it, so two maps of the same sun differ only by a scale and an offset.
engine::Mat4 LightRotation(engine::Vec3 towardsLight);
// The view of the square of half side `radius` metres around `centre` (x, y of LightRotation),
// the centre snapped to whole texels.
ShadowView ShadowViewOf(engine::Vec3 towardsLight, engine::Vec2 centre, float radius, int size);

class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Needs a current context; false when the depth target cannot be made.
  bool Init(int size);
  int size() const { return size_; }
  // Binds the map as the draw target and clears it; End() restores the framebuffer and viewport
  // that were bound before.
  void Begin();
  // Binds the map and clears only `region`, to which drawing stays clipped until End().
  void BeginRegion(int x, int y, int width, int height);
  void End();
  unsigned texture() const { return texture_; }

 private:
  int size_ = 0;
  unsigned fbo_ = 0, texture_ = 0;
  int previousFbo_ = 0;
  int previousViewport_[4] = {0, 0, 0, 0};
};

}  // namespace render
