// ModelData: what the renderer keeps of a glTF file: nodes in parent-before-child order with
// their rest transforms and mesh parts, the materials, the animation clips and the rest-pose
// bounds. Built by ModelLibrary; immutable afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "render/mesh_registry.h"

namespace render {

// Parts whose material has this name take the renderer's own material (helpers in their own
// colours, a dummy slot in its welded piece's material).
inline constexpr std::string_view kPaintMaterial = "Paint";

struct ModelMaterial {
  std::string name;
  engine::Color color{1, 1, 1, 1};
  engine::Vec3 emission{0, 0, 0};
  float smoothness = 0;  // 1 - the file's roughness
  bool paint = false;    // named kPaintMaterial
};

// A node's mesh. A merged part holds every opaque primitive of the node's mesh in one, with the
// file's colours in its vertices and its "Paint" parts taking the instance's; a translucent
// primitive of the file's own stays a part of its own in that material.
struct ModelPart {
  MeshId mesh;
  int material;  // index into materials (-1: the default grey); unused when merged
  bool merged = false;
};

struct NodeTransform {
  engine::Vec3 translation{0, 0, 0};
  engine::Quat rotation = engine::IdentityQuat();
  engine::Vec3 scale{1, 1, 1};
  engine::Mat4 Matrix() const;
};

struct ModelNode {
  std::string name;
  int parent = -1;  // an earlier node, or -1 for a root
  NodeTransform rest;
  std::vector<ModelPart> parts;
};

// One animated property of one node; keys are linear (rotations spherically), or held with STEP.
struct ModelChannel {
  enum class Path { Translation, Rotation, Scale };
  int node;
  Path path;
  bool step = false;
  std::vector<float> times;          // seconds, increasing
  std::vector<engine::Vec4> values;  // xyz, or a quaternion as xyzw
};

struct ModelClip {
  std::string name;
  float duration = 0;  // seconds: the last key time
  std::vector<ModelChannel> channels;
};

struct ModelData {
  std::string path;
  std::vector<ModelNode> nodes;
  std::vector<ModelMaterial> materials;
  std::vector<ModelClip> clips;
  int paintMaterial = -1;  // the file's own "Paint" material, for renderers without one
  engine::Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};  // rest pose, model space

  int FindNode(std::string_view name) const;
  const ModelClip* FindClip(std::string_view name) const;
};

// Local transforms of every node, starting from the rest pose.
using ModelPose = std::vector<NodeTransform>;
ModelPose RestPose(const ModelData& model);
// Overwrites the animated properties of `pose` with `clip` at `seconds` (clamped to the clip).
void SampleClip(const ModelClip& clip, float seconds, ModelPose& pose);
// a + (b - a) * t per node (rotations spherically); both from the same model.
void BlendPoses(const ModelPose& a, const ModelPose& b, float t, ModelPose& out);

}  // namespace render
