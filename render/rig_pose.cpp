// Rig posing. Drawn arms are cylinders between the joints with spheres on them and a small
// box for the hand, in the rig's material.
#include "render/rig_pose.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/media/arm_rig.h"
#include "engine/media/walk_rig.h"
#include "render/two_bone_ik.h"

namespace render {
namespace {

using engine::Mat4;
using engine::Vec3;

// Computes rig poses from the engine's transforms and hands them on as matrices, leaving the
// transforms untouched. Walk rigs become local overrides for limbs and body, driven by a sine of
// the walk phase. Arm rigs go through the two-bone solver, and the result becomes either world
// overrides for the rig's bones or five mesh instances that stand in for an arm. The helpers above
// the public functions build the matrices and instances for both.
constexpr float kTwoPi = 6.2831853f;
const engine::Color kDefaultArmColor{0.62f, 0.64f, 0.68f, 1};

// The extra rotation is multiplied on the right, so it turns the object about its own axes, before
// its stored rotation. The offset is added to the local position and so is measured in the
// parent's axes.
Mat4 LocalMatrix(const engine::Transform& t, Vec3 offset, const engine::Quat& extraRotation) {
  return glm::translate(Mat4(1), t.localPosition() + offset) *
         glm::mat4_cast(t.localRotation() * extraRotation) * glm::scale(Mat4(1), t.localScale());
}

MeshInstance Part(engine::MeshPrimitive mesh, const Mat4& model, const engine::Material* material) {
  MeshInstance m;
  m.mesh = MeshIdOf(mesh);
  m.model = model;
  m.color = material ? material->color : kDefaultArmColor;
  if (material) {
    m.emission = {material->emission.r, material->emission.g, material->emission.b};
    m.smoothness = material->smoothness;
  } else {
    m.smoothness = 0.5f;
  }
  return m;
}

// A cylinder (2 high, diameter 1 along Y) stretched from a to b.
Mat4 Segment(Vec3 a, Vec3 b, float thickness) {
  const Vec3 d = b - a;
  const float length = glm::length(d);
  // Joints that coincide give no direction; +Y stands in for it and avoids a division by zero.
  const Vec3 dir = length > 1e-6f ? d / length : Vec3(0, 1, 0);
  // The mesh is already 2 high, hence half the length: from (0,0,0) to (0,3,0) the Y scale is 1.5
  // and the centre sits at 1.5.
  return glm::translate(Mat4(1), (a + b) * 0.5f) *
         glm::mat4_cast(RotationBetween(Vec3(0, 1, 0), dir)) *
         glm::scale(Mat4(1), Vec3(thickness, length * 0.5f, thickness));
}

Mat4 Ball(Vec3 at, float diameter) {
  return glm::scale(glm::translate(Mat4(1), at), Vec3(diameter));
}

}  // namespace

// The swing changes sign within a cycle, but the bob uses the absolute sine and so peaks twice.
// With swingDegrees 30 and amount 0.5, phase 0.25 gives +15 degrees and phase 0.75 gives -15, both
// at half of bobHeight.
WalkPose WalkPoseOf(const engine::WalkRig& rig) {
  const float amount = rig.amount();
  const float wave = std::sin(kTwoPi * rig.phase());
  return {rig.swingDegrees * amount * wave, rig.bobHeight * amount * std::abs(wave)};
}

void PoseWalkRig(const engine::WalkRig& rig, PoseOverrides& out) {
  const WalkPose pose = WalkPoseOf(rig);
  // A rig at rest adds no overrides, so the scene walk uses its stored transforms.
  if (pose.swingDegrees == 0 && pose.bob == 0) return;
  const engine::Quat forward = engine::AngleAxis(pose.swingDegrees, {1, 0, 0});
  const engine::Quat back = engine::AngleAxis(-pose.swingDegrees, {1, 0, 0});
  for (const auto& limb : rig.leftLimbs)
    if (const engine::Transform* t = limb.get()) out.local[t] = LocalMatrix(*t, {}, forward);
  for (const auto& limb : rig.rightLimbs)
    if (const engine::Transform* t = limb.get()) out.local[t] = LocalMatrix(*t, {}, back);
  if (const engine::Transform* b = rig.body.get())
    out.local[b] = LocalMatrix(*b, {0, pose.bob, 0}, engine::IdentityQuat());
}

void PoseArmRig(const engine::ArmRig& rig, PoseOverrides& overrides,
                std::vector<MeshInstance>& out) {
  const engine::Transform* target = rig.target.get();
  if (!target) return;
  const engine::Transform& self = rig.transform();
  const Vec3 shoulder = self.TransformPoint(rig.shoulderOffset);
  const Vec3 hint = self.TransformDirection(rig.bendHint);
  const TwoBonePose pose =
      SolveTwoBone(shoulder, target->position(), rig.upperLength, rig.lowerLength, hint);

  const engine::Transform* upper = rig.upperBone.get();
  const engine::Transform* lower = rig.lowerBone.get();
  // One assigned bone is enough to select bone posing: the other is skipped and no arm meshes are
  // drawn.
  if (upper || lower) {
    auto place = [&](const engine::Transform* bone, Vec3 from, Vec3 to) {
      if (!bone) return;
      // Each bone is placed with its origin at the nearer joint and turned towards the next one.
      // As a world override it takes no scale from its parents, only its own local scale.
      const engine::Quat rotation = engine::LookRotation(to - from, pose.bend);
      overrides.world[bone] = glm::translate(Mat4(1), from) * glm::mat4_cast(rotation) *
                              glm::scale(Mat4(1), bone->localScale());
    };
    place(upper, pose.shoulder, pose.elbow);
    place(lower, pose.elbow, pose.hand);
    return;
  }
  const engine::Material* material = rig.material.get();
  const float t = rig.thickness;
  if (t <= 0) return;
  const size_t first = out.size();
  out.push_back(
      Part(engine::MeshPrimitive::Cylinder, Segment(pose.shoulder, pose.elbow, t), material));
  out.push_back(
      Part(engine::MeshPrimitive::Cylinder, Segment(pose.elbow, pose.hand, t * 0.85f), material));
  out.push_back(Part(engine::MeshPrimitive::Sphere, Ball(pose.shoulder, t * 1.5f), material));
  out.push_back(Part(engine::MeshPrimitive::Sphere, Ball(pose.elbow, t * 1.25f), material));
  const engine::Quat handTurn = engine::LookRotation(pose.hand - pose.elbow, pose.bend);
  out.push_back(Part(engine::MeshPrimitive::Box,
                     glm::translate(Mat4(1), pose.hand) * glm::mat4_cast(handTurn) *
                         glm::scale(Mat4(1), Vec3(t * 1.6f, t * 0.6f, t * 1.2f)),
                     material));
  // `out` may already hold other rigs' parts, so numbering starts at `first`: the five parts of
  // each arm are 0 to 4 in push order, which must stay the same from frame to frame for source and
  // part to identify them.
  for (size_t i = first; i < out.size(); ++i) {
    out[i].source = &rig;
    out[i].part = static_cast<uint32_t>(i - first);
  }
}

}  // namespace render
