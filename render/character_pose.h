// Character posing from a model's clips, at draw time. The animator's current state names the
// clip: "Idle", "Walk" and "Run" are the locomotion states, where Idle, Walk and Run blend by the
// walk rig's speed and the walk and run clips follow its stride phase (one stride per clip, so
// the feet keep pace with the ground); any other state plays its own clip at the animator's
// time. While the walk rig's carry slot holds something, "Carry" layers over the locomotion.
#pragma once

#include <string_view>

#include "render/model_data.h"

namespace engine {
class Animator;
class WalkRig;
}  // namespace engine

namespace render {

struct CharacterDrivers {
  const engine::Animator* animator = nullptr;  // null: locomotion only
  const engine::WalkRig* walk = nullptr;       // null: standing
  float idleSeconds = 0;                       // the idle clip's clock (the scene time)
};

bool IsLocomotionState(std::string_view state);
// What the pose follows: the state's own clip, or "" for the locomotion blend (whose clips blend
// smoothly by themselves). A change of it is where a character's pose would jump.
std::string_view PoseSource(const ModelData& model, const engine::Animator* animator);
// True when the rig's carry slot has an active child.
bool IsCarrying(const engine::WalkRig& walk);

// The pose of `model` now; `scratch` avoids allocations across calls.
void PoseCharacter(const ModelData& model, const CharacterDrivers& drivers, ModelPose& pose,
                   ModelPose scratch[2]);

}  // namespace render
