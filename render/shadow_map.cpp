// The light view fit and the depth target.
#include "render/shadow_map.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "render/gl.h"

namespace render {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr float kCasterTop = 4.0f;  // metres: the footprint includes things this high
constexpr float kMaxReach = 70.0f;  // metres from the camera: rays towards the horizon stop here
constexpr float kLightDistance = 60.0f;  // the light's eye sits this far back from the centre
constexpr float kRadiusStep = 1.0f;      // the covered square grows in whole metres only

// lookAt breaks down when up is parallel to the view direction, so a light within about 8 degrees
// of vertical takes Z as up instead. LightRotation and ShadowViewOf must get the same answer here,
// or a centre measured with one would be misplaced in the other.
Vec3 UpFor(Vec3 toLight) {
  return std::abs(toLight.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
}

// Where the ray from `from` along `dir` meets the plane y = h, or the point at kMaxReach.
Vec3 HitHeight(Vec3 from, Vec3 dir, float h) {
  // Level and rising rays never come down to the plane, and the small threshold also keeps the
  // division below away from zero.
  if (dir.y < -1e-4f) {
    const float t = (h - from.y) / dir.y;
    // From y = 10 with dir.y = -0.5, the plane h = 4 is met at t = -6 / -0.5 = 12 metres. When
    // `from` is already at or below the plane, t is not positive and the ray runs to kMaxReach
    // instead.
    if (t > 0) return from + dir * std::min(t, kMaxReach);
  }
  return from + dir * kMaxReach;
}

}  // namespace

// Each of the four corner rays gives two points, one on the ground and one at kCasterTop. The
// square is fitted around those eight points as the light sees them, in the light's rotated x and
// y.
ShadowView FitShadowView(const CameraView& camera, Vec3 towardsLight, int size) {
  const Vec3 toLight = glm::normalize(towardsLight);
  // Corner rays of the view in world space (the camera looks along its +Z).
  const Mat4 inverse = glm::inverse(camera.ViewProjection());
  std::array<Vec3, 8> points;
  int n = 0;
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f}) {
      // A perspective inverse leaves w different from 1, so both points are divided by it before
      // the ray is formed.
      const Vec4 nearPoint = inverse * Vec4(x, y, -1, 1);
      const Vec4 farPoint = inverse * Vec4(x, y, 1, 1);
      const Vec3 a = Vec3(nearPoint) / nearPoint.w;
      const Vec3 dir = glm::normalize(Vec3(farPoint) / farPoint.w - a);
      points[n++] = HitHeight(a, dir, 0);
      points[n++] = HitHeight(a, dir, kCasterTop);
    }
  const Mat4 lightRotation = LightRotation(toLight);
  engine::Vec2 lo(1e9f), hi(-1e9f);
  for (const Vec3& p : points) {
    const Vec3 q = Vec3(lightRotation * Vec4(p, 1));
    lo = glm::min(lo, engine::Vec2(q));
    hi = glm::max(hi, engine::Vec2(q));
  }
  // Half the diagonal is at least half the longer side, so the square covers the whole box: a 30 x
  // 41 metre box has a diagonal of about 50.8, half of it 25.4, giving 26. Whole steps keep the
  // texel size the same while the camera moves a little, which the snapping in ShadowViewOf relies
  // on.
  const float radius = std::ceil(glm::length(hi - lo) * 0.5f / kRadiusStep) * kRadiusStep;
  return ShadowViewOf(toLight, (lo + hi) * 0.5f, radius, size);
}

Mat4 LightRotation(Vec3 towardsLight) {
  const Vec3 toLight = glm::normalize(towardsLight);
  return glm::lookAt(Vec3(0), -toLight, UpFor(toLight));
}

// `centre` is in the axes of LightRotation for the same light, not in world space, and `radius`
// must be above zero because the snap divides by the texel size.
ShadowView ShadowViewOf(Vec3 towardsLight, engine::Vec2 centre, float radius, int size) {
  const Vec3 toLight = glm::normalize(towardsLight);
  const Vec3 up = UpFor(toLight);
  ShadowView v;
  v.radius = radius;
  // Radius 32 at 1024 texels gives 64 / 1024 = 0.0625 metres a texel, so a centre at 1.03 snaps
  // down to 1.0. Moving by whole texels keeps the edges of still shadows from crawling as the
  // camera moves.
  v.texelWorld = 2 * v.radius / static_cast<float>(std::max(size, 1));
  // Snap the centre to whole texels in the light's plane.
  centre = glm::floor(centre / v.texelWorld) * v.texelWorld;
  // With z = 0 the centre lies in the plane through the world origin across the light. The depth
  // range therefore reaches kLightDistance to either side of that plane, wherever the camera is.
  const Mat4 back = glm::inverse(LightRotation(toLight));
  const Vec3 worldCentre = Vec3(back * Vec4(centre, 0, 1));
  const Vec3 eye = worldCentre + toLight * kLightDistance;
  const Mat4 view = glm::lookAt(eye, worldCentre, up);
  const Mat4 projection =
      glm::ortho(-v.radius, v.radius, -v.radius, v.radius, 0.0f, 2 * kLightDistance);
  v.viewProjection = projection * view;
  // Clip space runs from -1 to 1 and texture space from 0 to 1: the scale applies first, then the
  // shift, so -1 becomes -0.5 and then 0.
  const Mat4 toTexture = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  v.textureMatrix = toTexture * v.viewProjection;
  return v;
}

ShadowMap::~ShadowMap() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
}

// On false the texture and framebuffer stay with the object, and the destructor frees them.
bool ShadowMap::Init(int size) {
  size_ = size;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a sampler2DShadow lookup returns how much of the filtered footprint passes
  // the test, 1 where the point is no deeper than the stored depth. Linear filtering then blends
  // comparison results, not depths.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  // There is no colour attachment, so drawing and reading are both set to none; desktop GL 3.3
  // would otherwise report the framebuffer as incomplete.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return complete;
}

void ShadowMap::Begin() {
  BeginRegion(0, 0, size_, size_);
}

// The viewport stays the whole map and only the scissor narrows, so the same view matrix lands on
// the same texels and everything outside the region keeps its depth. One set of saved state is
// held, so each call needs its End before the next Begin on this map.
void ShadowMap::BeginRegion(int x, int y, int width, int height) {
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo_);
  glGetIntegerv(GL_VIEWPORT, previousViewport_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width, height);
  // glClear obeys both the depth mask and the scissor: with the mask off the old depths would
  // stay, and without the scissor set first the whole map would be wiped.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

// Restores the framebuffer and viewport that BeginRegion saved. The scissor test is simply turned
// off and the depth mask stays on, whatever they were before.
void ShadowMap::End() {
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo_));
  glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2],
             previousViewport_[3]);
}

}  // namespace render
