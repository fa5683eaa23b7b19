#include "render/lasting_shadows.h"

#include <algorithm>
#include <cmath>

#include "render/frustum.h"

namespace render {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr uint64_t kForgetFrames = 600;  // a caster unseen this long is no longer tracked
constexpr int kMarginTexels = 3;         // beyond a caster's sphere: filtering and depth offset
constexpr float kMaxRadius = 64;         // metres: a larger level keeps what lies beyond per frame
constexpr float kViewStep = 4;  // metres: the lasting view grows in steps, not caster by caster

}  // namespace

void TexelRect::Include(const TexelRect& other) {
  if (other.empty()) return;
  if (empty()) {
    *this = other;
    return;
  }
  x0 = std::min(x0, other.x0);
  y0 = std::min(y0, other.y0);
  x1 = std::max(x1, other.x1);
  y1 = std::max(y1, other.y1);
}

void LastingShadows::Begin(Vec3 towardsLight) {
  ++frame_;
  observed_.clear();
  redraw_ = {};
  if (towardsLight != towardsLight_) {
    towardsLight_ = towardsLight;
    rotation_ = LightRotation(towardsLight);
    hasView_ = false;
    for (auto& [key, track] : tracks_) track.lasting = false;
  }
}

void LastingShadows::Observe(Key key, MeshId mesh, const engine::Mat4& model, Vec3 centre,
                             Vec3 halfExtents) {
  Track& track = tracks_[key];
  if (track.seen == 0 || track.mesh != mesh || track.model != model) {
    if (track.lasting) Leave(track);
    track.mesh = mesh;
    track.model = model;
    track.changed = frame_;
  }
  track.seen = frame_;
  observed_.push_back({&track, centre, Vec2(BoxHalfExtents(engine::Mat3(rotation_), halfExtents))});
}

void LastingShadows::Leave(Track& track) {
  track.lasting = false;
  redraw_.Include(track.covers);
}

void LastingShadows::Settle() {
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    Track& track = it->second;
    if (track.seen != frame_ && track.lasting) Leave(track);
    if (frame_ - track.seen > kForgetFrames)
      it = tracks_.erase(it);
    else
      ++it;
  }
  if (frame_ - lastJoin_ < kJoinEveryFrames) return;
  joining_.clear();
  for (size_t n = 0; n < observed_.size(); ++n) {
    const Track& track = *observed_[n].track;
    if (!track.lasting && frame_ - track.changed >= kSettleFrames) joining_.push_back(n);
  }
  if (joining_.empty()) return;
  lastJoin_ = frame_;
  TexelRect rect;
  const bool allInside = hasView_ && std::all_of(joining_.begin(), joining_.end(), [&](size_t n) {
                           return Place(observed_[n], rect);
                         });
  if (!allInside && FitView()) {
    // A new view: everything in the map is drawn again where it now falls.
    redraw_ = {0, 0, size_, size_};
    for (Observed& o : observed_)
      if (o.track->lasting && !Place(o, o.track->covers)) o.track->lasting = false;
  }
  if (!hasView_) return;
  for (size_t n : joining_) {
    Observed& o = observed_[n];
    if (!Place(o, o.track->covers)) continue;  // beyond the largest view: stays per frame
    o.track->lasting = true;
    redraw_.Include(o.track->covers);
  }
}

// The square over everything in the map or about to join it, in whole steps of kViewStep; false
// when that is the view already (what lies outside it is beyond the largest one).
bool LastingShadows::FitView() {
  Vec2 lo(1e9f), hi(-1e9f);
  auto include = [&](const Observed& o) {
    const Vec2 p(rotation_ * Vec4(o.centre, 1));
    lo = glm::min(lo, p - o.halfAcross);
    hi = glm::max(hi, p + o.halfAcross);
  };
  for (const Observed& o : observed_)
    if (o.track->lasting) include(o);
  for (size_t n : joining_) include(observed_[n]);
  if (lo.x > hi.x) return false;
  const float half = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f * (1 + 2.0f * kMarginTexels / size_);
  const float radius = std::min(std::ceil(half / kViewStep) * kViewStep, kMaxRadius);
  const Vec2 centre = glm::round((lo + hi) * 0.5f / kViewStep) * kViewStep;
  if (hasView_ && centre == viewCentre_ && radius == view_.radius) return false;  // no larger fit
  viewCentre_ = centre;
  view_ = ShadowViewOf(towardsLight_, centre, radius, size_);
  hasView_ = true;
  return true;
}

bool LastingShadows::Place(const Observed& o, TexelRect& rect) const {
  const Vec4 clip = view_.viewProjection * Vec4(o.centre, 1);
  const Vec2 r = o.halfAcross / view_.radius;  // in clip units (the view is orthographic)
  // The view's depth reaches far past the level on either side of its centre plane.
  if (std::abs(clip.x) + r.x > 1 || std::abs(clip.y) + r.y > 1 || std::abs(clip.z) > 1)
    return false;
  const float half = static_cast<float>(size_) * 0.5f;
  const float margin = static_cast<float>(kMarginTexels);
  rect = {static_cast<int>(std::floor((clip.x - r.x) * half + half - margin)),
          static_cast<int>(std::floor((clip.y - r.y) * half + half - margin)),
          static_cast<int>(std::ceil((clip.x + r.x) * half + half + margin)),
          static_cast<int>(std::ceil((clip.y + r.y) * half + half + margin))};
  rect.x0 = std::max(rect.x0, 0);
  rect.y0 = std::max(rect.y0, 0);
  rect.x1 = std::min(rect.x1, size_);
  rect.y1 = std::min(rect.y1, size_);
  return true;
}

bool LastingShadows::Redraw(size_t n) const {
  const Track& track = *observed_[n].track;
  if (!track.lasting || redraw_.empty()) return false;
  const TexelRect& c = track.covers;
  return c.x0 < redraw_.x1 && redraw_.x0 < c.x1 && c.y0 < redraw_.y1 && redraw_.y0 < c.y1;
}

}  // namespace render
