// RectTransform: anchor arithmetic, the two-way position sync and screen-point conversion.
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

bool Finite(Vec4 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

Rect BoundingBox(const std::array<Vec3, 4>& corners) {
  Vec2 lo(corners[0]), hi(corners[0]);
  for (const Vec3& c : corners) {
    lo = glm::min(lo, Vec2(c));
    hi = glm::max(hi, Vec2(c));
  }
  return Rect{lo, hi - lo};
}

}  // namespace

namespace {
Canvas* RootCanvasOn(const GameObject& o) {
  Canvas* c = o.GetComponent<Canvas>();
  return c && c->isRoot() ? c : nullptr;
}
}  // namespace

const Canvas* RectTransform::OwnCanvas() const {
  return RootCanvasOn(gameObject());
}

Vec2 RectTransform::size() const {
  if (const Canvas* c = OwnCanvas()) return c->isOverlay() ? c->size() : sizeDelta;
  return SizeIn(ParentRect());
}

Rect RectTransform::rect() const {
  if (const Canvas* c = OwnCanvas()) return c->rect();
  return RectIn(ParentRect());
}

Vec2 RectTransform::SizeIn(const Rect& parent) const {
  return parent.size * (anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::RectIn(const Rect& parent) const {
  Vec2 s = SizeIn(parent);
  return Rect{-pivot * s, s};
}

Rect RectTransform::ParentRect() const {
  const Transform* p = transform().parent();
  if (!p || OwnCanvas()) return {};
  return RectForChildren(p->gameObject());
}

Rect RectTransform::RectForChildren(const GameObject& o) {
  if (const Canvas* c = RootCanvasOn(o)) return c->rect();
  if (const RectTransform* r = o.GetComponent<RectTransform>()) return r->rect();
  return {};
}

void RectTransform::SyncPosition() {
  if (OwnCanvas()) return;
  SyncPositionIn(ParentRect());
}

void RectTransform::SyncPositionIn(const Rect& parent) {
  Transform& t = transform();
  Vec3 local = t.localPosition();
  Vec2 localXY(local);
  Vec2 reference = parent.min + parent.size * (anchorMin + (anchorMax - anchorMin) * pivot);
  bool transformMoved = localXY != syncedLocal_;
  bool anchoredMoved = anchoredPosition != syncedAnchored_;
  if (synced_ && !anchoredMoved && reference == syncedReference_ && !transformMoved) return;
  if (synced_ && transformMoved && !anchoredMoved)
    anchoredPosition = localXY - reference;
  else
    t.SetLocalPosition(Vec3(reference + anchoredPosition, local.z));
  synced_ = true;
  syncedAnchored_ = anchoredPosition;
  syncedLocal_ = Vec2(t.localPosition());
  syncedReference_ = reference;
}

// Ancestors first: the root canvas is placed, then each element from the top down.
void RectTransform::SyncChain(Transform& t) {
  if (Canvas* canvas = RootCanvasOn(t.gameObject()))
    canvas->PlaceOnScreen();
  else if (Transform* p = t.parent())
    SyncChain(*p);
  if (RectTransform* r = t.gameObject().GetComponent<RectTransform>()) r->SyncPosition();
}

void RectTransform::SyncLayout() {
  SyncChain(transform());
}

// The walk hands each level its parent's rect, so that no element looks up its ancestors. Below
// an object with a Canvas no canvas is a root one, which is all that `insideCanvas` tracks.
void RectTransform::SyncSubtree(Transform& t, const Rect& parentRect, bool insideCanvas) {
  const GameObject& o = t.gameObject();
  const Canvas* canvas = o.GetComponent<Canvas>();
  const bool rootCanvas = canvas && !insideCanvas;
  RectTransform* r = o.GetComponent<RectTransform>();
  if (r && !rootCanvas) r->SyncPositionIn(parentRect);
  const Rect childRect = rootCanvas ? canvas->rect() : (r ? r->RectIn(parentRect) : Rect{});
  for (Transform* child : t.children()) SyncSubtree(*child, childRect, insideCanvas || canvas);
}

void RectTransform::SyncTree(Transform& root) {
  const GameObject& o = root.gameObject();
  if (RectTransform* r = o.GetComponent<RectTransform>()) r->SyncPosition();
  const Rect childRect = RectForChildren(o);
  const bool insideCanvas = Canvas::Of(root) != nullptr;
  for (Transform* child : root.children()) SyncSubtree(*child, childRect, insideCanvas);
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() {
  SyncLayout();
  Rect r = rect();
  const Transform& t = transform();
  return {t.TransformPoint(Vec3(r.min.x, r.min.y, 0)),
          t.TransformPoint(Vec3(r.min.x, r.max().y, 0)),
          t.TransformPoint(Vec3(r.max().x, r.max().y, 0)),
          t.TransformPoint(Vec3(r.max().x, r.min.y, 0))};
}

Rect RectTransform::RectInCanvas() {
  std::array<Vec3, 4> corners = GetWorldCorners();
  if (const Canvas* c = Canvas::Of(transform()))
    for (Vec3& corner : corners) corner = c->transform().InverseTransformPoint(corner);
  return BoundingBox(corners);
}

Rect RectTransform::ScreenRect() {
  return BoundingBox(GetWorldCorners());
}

std::optional<Vec2> RectTransform::ScreenPointToLocalPoint(Vec2 screenPoint) {
  const Canvas* canvas = Canvas::Of(transform());
  if (!canvas || !canvas->isOverlay()) return std::nullopt;
  SyncLayout();
  // The view ray through the pixel runs along world +Z; meet it with the rect's plane (z = 0).
  Mat4 worldToLocal = transform().worldToLocalMatrix();
  Vec4 origin = worldToLocal * Vec4(screenPoint, 0, 1);
  Vec4 direction = worldToLocal * Vec4(0, 0, 1, 0);
  if (!Finite(origin) || !Finite(direction) || std::abs(direction.z) < 1e-9f) return std::nullopt;
  Vec2 local = Vec2(origin) - Vec2(direction) * (origin.z / direction.z);
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) return std::nullopt;
  return local;
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) {
  std::optional<Vec2> local = ScreenPointToLocalPoint(screenPoint);
  return local && rect().Contains(*local);
}

FL_REGISTER_COMPONENT(RectTransform)

}  // namespace engine
