// The clip choice and blend; clips that a model lacks leave its rest pose in their place.
#include "render/character_pose.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/walk_rig.h"

namespace render {
namespace {

// Wraps a time into one clip length. fmod keeps the sign of its first argument, so with a duration
// of 2, -0.5 stays -0.5 and becomes 1.5 after the addition. A zero duration returns early because
// fmod by zero gives NaN.
float Looped(float seconds, float duration) {
  if (duration <= 0) return 0;
  const float t = std::fmod(seconds, duration);
  return t < 0 ? t + duration : t;
}

void Sample(const ModelData& model, std::string_view name, float seconds, ModelPose& pose) {
  pose = RestPose(model);
  if (const ModelClip* clip = model.FindClip(name)) SampleClip(*clip, seconds, pose);
}

void Locomotion(const ModelData& model, const CharacterDrivers& d, ModelPose& pose,
                ModelPose scratch[2]) {
  const float amount = d.walk ? d.walk->amount() : 0;
  const float phase = d.walk ? d.walk->phase() : 0;
  // Walk and Run are both sampled at the same fraction of their own lengths, so their strides line
  // up when blended: phase 0.25 reads a 0.8 s clip at 0.2 s and a 0.6 s clip at 0.15 s.
  auto stride = [&](std::string_view name, ModelPose& out) {
    const ModelClip* clip = model.FindClip(name);
    Sample(model, name, clip ? phase * clip->duration : 0, out);
  };
  const ModelClip* idle = model.FindClip("Idle");
  Sample(model, "Idle", Looped(d.idleSeconds, idle ? idle->duration : 0), scratch[0]);
  if (amount <= 0) {
    pose = scratch[0];
    return;
  }
  // Idle to walk over the first half of the speed range, walk to run over the second.
  if (amount < 0.5f) {
    stride("Walk", scratch[1]);
    BlendPoses(scratch[0], scratch[1], amount / 0.5f, pose);
  } else {
    // The idle pose in scratch[0] is no longer needed here and is overwritten. An amount of 0.75
    // mixes Walk and Run half and half; exactly 0.5 gives Run no weight, which meets the end of
    // the branch above.
    stride("Walk", scratch[0]);
    stride("Run", scratch[1]);
    BlendPoses(scratch[0], scratch[1], (amount - 0.5f) / 0.5f, pose);
  }
}

}  // namespace

bool IsLocomotionState(std::string_view state) {
  return state.empty() || state == "Idle" || state == "Walk" || state == "Run";
}

// A state without a clip of its own reports the same empty name as locomotion, matching
// PoseCharacter, which falls through to the blend in that case.
std::string_view PoseSource(const ModelData& model, const engine::Animator* animator) {
  if (!animator) return {};
  const std::string& state = animator->GetCurrentStateName();
  return !IsLocomotionState(state) && model.FindClip(state) ? std::string_view(state)
                                                            : std::string_view();
}

bool IsCarrying(const engine::WalkRig& walk) {
  const engine::Transform* slot = walk.carrySlot.get();
  if (!slot) return false;
  for (const engine::Transform* child : slot->children())
    if (child->gameObject().activeInHierarchy()) return true;
  return false;
}

void PoseCharacter(const ModelData& model, const CharacterDrivers& d, ModelPose& pose,
                   ModelPose scratch[2]) {
  // A null animator reads as the empty state, which counts as locomotion, so the branch below can
  // use d.animator unchecked.
  const std::string& state = d.animator ? d.animator->GetCurrentStateName() : std::string();
  if (!IsLocomotionState(state)) {
    if (const ModelClip* clip = model.FindClip(state)) {
      // Normalized time counts loops, so a looping clip wraps and a finished one holds its end.
      const float t = d.animator->GetNormalizedTime() * clip->duration;
      pose = RestPose(model);
      // The extra 1e-4 s keeps the exact end from wrapping to the start: a 2 s clip at normalized
      // time 1 samples at 2, not 0.
      SampleClip(*clip, Looped(t, clip->duration + 1e-4f), pose);
      return;
    }
  }
  Locomotion(model, d, pose, scratch);
  // Must follow Locomotion, which rewrites the pose. Unlike Sample, this does not reset to the
  // rest pose first.
  if (d.walk && IsCarrying(*d.walk))
    if (const ModelClip* carry = model.FindClip("Carry")) SampleClip(*carry, 0, pose);
}

}  // namespace render
