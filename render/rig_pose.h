// Rig posing at draw time: the walk swing and bob of WalkRig characters and the solved elbows
// of ArmRig arms, as matrix overrides that the scene walk uses instead of the stored transforms.
// The engine's transforms are never written, so what the game simulates is what it reads.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "render/draw_list.h"

namespace engine {
class Engine;
class Transform;
class WalkRig;
class ArmRig;
}  // namespace engine

namespace render {

struct PoseOverrides {
  // Replaces an object's local matrix (translate * rotate * scale).
  std::unordered_map<const engine::Transform*, engine::Mat4> local;
  // Replaces an object's world matrix; its children follow it.
  std::unordered_map<const engine::Transform*, engine::Mat4> world;

  bool empty() const { return local.empty() && world.empty(); }
  void Clear() {
    local.clear();
    world.clear();
  }
};

// Limb swing (degrees about the limb's local X) and body lift (metres) of a rig right now.
struct WalkPose {
  float swingDegrees;
  float bob;
};
WalkPose WalkPoseOf(const engine::WalkRig& rig);

void PoseWalkRig(const engine::WalkRig& rig, PoseOverrides& out);
// Poses the rig's bones, or appends the drawn segments (upper, lower, joints, hand) to `out`.
void PoseArmRig(const engine::ArmRig& rig, PoseOverrides& overrides,
                std::vector<MeshInstance>& out);

}  // namespace render
