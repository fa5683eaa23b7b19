// LastingShadows: which shadow casters have stood still long enough to be drawn once into a
// lasting depth map over the whole level, and which part of that map must be drawn again this
// frame. Everything else (what moves, what has just stopped) goes into the per-frame map fitted
// to the camera, so a frame's depth pass costs what moves rather than what the level holds.
//
// Each frame the mesh pass tells it every opaque caster (Observe, in any order), then asks it to
// Settle: casters that changed mesh or pose leave the lasting map at once (the region where they
// were is drawn again without them), so do those no longer drawn; casters still for
// kSettleFrames join it, a batch at most every kJoinEveryFrames frames. No GL here.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "render/mesh_registry.h"
#include "render/shadow_map.h"

namespace render {

// Texels of a map, [x0, x1) x [y0, y1); empty when x0 >= x1.
struct TexelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  void Include(const TexelRect& other);
};

class LastingShadows {
 public:
  static constexpr int kSettleFrames = 30;
  static constexpr int kJoinEveryFrames = 10;

  struct Key {
    const void* source;  // the drawing component
    uint32_t part;       // which of its instances
    bool operator==(const Key& other) const { return source == other.source && part == other.part; }
  };

  explicit LastingShadows(int size) : size_(size) {}

  // Starts a frame. A new light direction starts the lasting map over.
  void Begin(engine::Vec3 towardsLight);
  // One caster of this frame with its world bounding box (centre, half extents along the world's
  // axes); the n-th call is caster n below.
  void Observe(Key key, MeshId mesh, const engine::Mat4& model, engine::Vec3 centre,
               engine::Vec3 halfExtents);
  void Settle();

  // After Settle: whether caster n is in the lasting map (and so not in the per-frame one), and
  // whether it must be drawn into the region drawn again.
  bool lasting(size_t n) const { return observed_[n].track->lasting; }
  bool Redraw(size_t n) const;
  bool hasView() const { return hasView_; }
  const ShadowView& view() const { return view_; }
  // The region of the lasting map to clear and draw again this frame (empty: none).
  const TexelRect& redraw() const { return redraw_; }
  int size() const { return size_; }

 private:
  struct Track {
    engine::Mat4 model{1};
    MeshId mesh = -1;
    uint64_t changed = 0, seen = 0;  // frame numbers
    bool lasting = false;
    TexelRect covers;  // where it is in the lasting map
  };
  struct Observed {
    Track* track;
    engine::Vec3 centre;
    engine::Vec2 halfAcross;  // half extents across the light (LightRotation's x and y)
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.source) ^
             (std::hash<uint32_t>()(k.part) * 0x9e3779b97f4a7c15ull);
    }
  };

  void Leave(Track& track);
  bool FitView();
  bool Place(const Observed& o, TexelRect& rect) const;  // false: not wholly inside the view

  int size_;
  uint64_t frame_ = 0, lastJoin_ = 0;
  engine::Vec3 towardsLight_{0, 0, 0};
  engine::Mat4 rotation_{1};  // LightRotation of towardsLight_
  bool hasView_ = false;
  engine::Vec2 viewCentre_{0, 0};
  ShadowView view_;
  std::unordered_map<Key, Track, KeyHash> tracks_;
  std::vector<Observed> observed_;
  std::vector<size_t> joining_;  // indices into observed_
  TexelRect redraw_;
};

}  // namespace render
