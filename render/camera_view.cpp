// Camera matrices. glm's perspective/ortho are the right-handed, -1..1 depth GL forms.
#include "render/camera_view.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/media/camera.h"

namespace render {

// The position comes from ViewPosition, not from the transform, while the rotation is the
// transform's own. Later changes to the camera need a new view.
CameraView CameraView::Of(const engine::Camera& camera, float aspect) {
  CameraView v;
  const engine::Transform& t = camera.transform();
  v.position = camera.ViewPosition(aspect);
  v.rotation = t.rotation();
  v.fieldOfView = camera.fieldOfView;
  v.nearClip = camera.nearClip;
  v.farClip = camera.farClip;
  v.orthographic = camera.orthographic;
  v.orthographicSize = camera.orthographicSize;
  v.aspect = aspect;
  return v;
}

// The inverse pose gives camera space with +Z ahead; the flip, applied last, turns that into the
// -Z ahead that glm's projections expect. A point 5 units ahead ends at z = -5.
engine::Mat4 CameraView::ViewMatrix() const {
  const engine::Mat4 pose = glm::translate(engine::Mat4(1), position) * glm::mat4_cast(rotation);
  return glm::scale(engine::Mat4(1), engine::Vec3(1, 1, -1)) * glm::inverse(pose);
}

engine::Mat4 CameraView::ProjectionMatrix() const {
  // These floors keep the divisions in the projection finite: aspect and near stay above zero, and
  // far stays beyond near, so near 1 with far 0.5 gives far 1.001.
  const float a = std::max(aspect, 1e-4f);
  const float nearZ = std::max(nearClip, 1e-4f);
  const float farZ = std::max(farClip, nearZ * 1.001f);
  if (orthographic) {
    // Half the visible height: size 5 at aspect 2 shows 20 by 10 units.
    const float h = orthographicSize;
    return glm::ortho(-h * a, h * a, -h, h, nearZ, farZ);
  }
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), a, nearZ, farZ);
}

engine::Vec3 CameraView::WorldToScreen(engine::Vec3 world, engine::Vec2 viewportSize) const {
  const engine::Vec4 eye = ViewMatrix() * engine::Vec4(world, 1);
  const engine::Vec4 clip = ProjectionMatrix() * eye;
  // In perspective w is 0 on the camera's own plane, so tiny values are replaced before the
  // division.
  const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
  const engine::Vec2 ndc(clip.x / w, clip.y / w);
  // x and y count from the bottom left, so the view's centre in 1920 by 1080 is (960, 540). z is
  // the distance ahead; when it is negative the point lies behind the camera, and in perspective
  // its x and y are mirrored.
  return {(ndc.x * 0.5f + 0.5f) * viewportSize.x, (ndc.y * 0.5f + 0.5f) * viewportSize.y, -eye.z};
}

}  // namespace render
