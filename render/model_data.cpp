// Node transforms and clip sampling.
#include "render/model_data.h"

#include <algorithm>

namespace render {

using engine::Mat4;
using engine::Quat;
using engine::Vec3;
using engine::Vec4;

// Scale acts on a point first, then rotation, then translation. With scale 2 and translation
// (1,0,0), the point (1,0,0) lands at (3,0,0); with the factors reversed, the offset would be
// scaled too.
Mat4 NodeTransform::Matrix() const {
  return glm::translate(Mat4(1), translation) * glm::mat4_cast(rotation) *
         glm::scale(Mat4(1), scale);
}

// When names repeat, the earliest node wins; -1 means no match.
int ModelData::FindNode(std::string_view name) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

const ModelClip* ModelData::FindClip(std::string_view name) const {
  for (const ModelClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

ModelPose RestPose(const ModelData& model) {
  ModelPose pose;
  pose.reserve(model.nodes.size());
  for (const ModelNode& n : model.nodes) pose.push_back(n.rest);
  return pose;
}

namespace {

// Channel values hold the quaternion as xyzw, while this constructor takes w first.
Quat AsQuat(const Vec4& v) {
  return Quat(v.w, v.x, v.y, v.z);
}

// Needs at least one key, which SampleClip checks. The two early returns leave t strictly inside
// the key range, so `hi` is at least 1 and `lo` is valid. Times {0, 1, 3} at t = 2 give hi 2, lo 1
// and f 0.5.
Vec4 Sample(const ModelChannel& c, float t) {
  const auto& times = c.times;
  if (t <= times.front()) return c.values.front();
  if (t >= times.back()) return c.values.back();
  const size_t hi =
      static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  const size_t lo = hi - 1;
  if (c.step) return c.values[lo];
  const float span = times[hi] - times[lo];
  const float f = span > 0 ? (t - times[lo]) / span : 0;
  if (c.path == ModelChannel::Path::Rotation) {
    const Quat q = glm::slerp(AsQuat(c.values[lo]), AsQuat(c.values[hi]), f);
    return {q.x, q.y, q.z, q.w};
  }
  return glm::mix(c.values[lo], c.values[hi], f);
}

}  // namespace

// Properties without a channel keep what `pose` already holds, so start from RestPose.
void SampleClip(const ModelClip& clip, float seconds, ModelPose& pose) {
  const float t = std::clamp(seconds, 0.0f, clip.duration);
  for (const ModelChannel& c : clip.channels) {
    if (c.node < 0 || static_cast<size_t>(c.node) >= pose.size() || c.times.empty()) continue;
    const Vec4 v = Sample(c, t);
    NodeTransform& n = pose[static_cast<size_t>(c.node)];
    switch (c.path) {
      case ModelChannel::Path::Translation:
        n.translation = Vec3(v);
        break;
      case ModelChannel::Path::Rotation:
        // Held and end keys come back from Sample exactly as stored, so unit length is restored
        // here.
        n.rotation = glm::normalize(AsQuat(v));
        break;
      case ModelChannel::Path::Scale:
        n.scale = Vec3(v);
        break;
    }
  }
}

// `out` may be `a` itself, as each field is read before it is written.
void BlendPoses(const ModelPose& a, const ModelPose& b, float t, ModelPose& out) {
  out.resize(a.size());
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    out[i].translation = glm::mix(a[i].translation, b[i].translation, t);
    out[i].rotation = glm::slerp(a[i].rotation, b[i].rotation, t);
    out[i].scale = glm::mix(a[i].scale, b[i].scale, t);
  }
}

}  // namespace render
