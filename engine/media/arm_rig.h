// ArmRig: a two-bone arm (shoulder, elbow, hand) whose hand reaches `target`. Game code moves
// only the target (the arm's RigTarget); the renderer solves the elbow every frame and either
// poses the two bone objects or, without them, draws the arm itself. Plain data: nothing here
// moves, so a headless run is unaffected by it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/media/material.h"

namespace engine {

class ArmRig final : public Component {
 public:
  Ref<Transform> target;         // where the hand goes; null: the arm is not drawn
  Vec3 shoulderOffset{0, 0, 0};  // the shoulder joint in this object's local space
  float upperLength = 1.2f;      // shoulder to elbow, metres (world, not scaled)
  float lowerLength = 1.2f;      // elbow to hand, metres
  Vec3 bendHint{0, 1, 0};        // the elbow bends towards this direction (this object's space)
  float thickness = 0.2f;        // segment diameter when drawn by the renderer, metres
  AssetRef<Material> material;   // the drawn segments' material; null: default grey
  // Optional bones posed instead of drawing segments: each sits on its joint with its +Z along
  // the bone and +Y towards the bend, so meshes under it are modelled along +Z from the joint.
  Ref<Transform> upperBone;
  Ref<Transform> lowerBone;

  std::string Validate() const override;

  FL_COMPONENT(ArmRig, Component,
               FL_FIELDS(target, shoulderOffset, upperLength, lowerLength, bendHint, thickness,
                         material, upperBone, lowerBone),
               FL_OPS())
};

}  // namespace engine
