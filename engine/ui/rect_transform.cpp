// RectTransform: anchor arithmetic, the two-way position sync and screen-point conversion.
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

// Works out rects from anchors and keeps the two views of an element's position in step, by two
// routes. Reads such as GetWorldCorners climb through SyncChain to the root canvas and sync on the
// way back down. SyncTree and SyncCanvas start from a root instead and hand each rect to the
// children, skipping unmarked branches. Both routes end in SyncPositionIn, which judges what moved
// against the values kept from the last sync. Only the downward walk clears layout marks, so a
// read in between leaves them for it.
bool Finite(Vec4 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// Drops z. A rotated rect gets a larger box: a 100 x 100 square turned by 45 degrees gives about
// 141 x 141.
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
// Null for a nested canvas too, so the object holding one is laid out by its anchors like any
// other element.
Canvas* RootCanvasOn(const GameObject& o) {
  Canvas* c = o.GetComponent<Canvas>();
  return c && c->isRoot() ? c : nullptr;
}
}  // namespace

const Canvas* RectTransform::OwnCanvas() const {
  return RootCanvasOn(gameObject());
}

Vec2 RectTransform::size() const {
  if (const Canvas* c = OwnCanvas()) return c->isOverlay() ? c->size() : sizeDelta_;
  return SizeIn(ParentRect());
}

Rect RectTransform::rect() const {
  if (const Canvas* c = OwnCanvas()) return c->rect();
  return RectIn(ParentRect());
}

Vec2 RectTransform::SizeIn(const Rect& parent) const {
  // With a parent 800 wide, anchors 0 to 1 and sizeDelta -40 give 760; anchors that meet and
  // sizeDelta 100 give 100.
  return parent.size * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::RectIn(const Rect& parent) const {
  Vec2 s = SizeIn(parent);
  // Puts the pivot at the local origin: pivot (0.5, 0) and size 100 x 40 give min (-50, 0).
  return Rect{-pivot_ * s, s};
}

Rect RectTransform::ParentRect() const {
  const Transform* p = transform().parent();
  // In a zero rect the anchors add nothing, so the size comes down to sizeDelta_.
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
  // The pivot picks the point between the anchors. For a parent from -400 to 400 and anchors 0.25
  // to 0.75, pivot 0.5 gives 0 and pivot 0 gives -200.
  Vec2 reference = parent.min + parent.size * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
  bool transformMoved = localXY != syncedLocal_;
  bool anchoredMoved = anchoredPosition_ != syncedAnchored_;
  if (synced_ && !anchoredMoved && reference == syncedReference_ && !transformMoved) return;
  // The one case in which the Transform wins; if both were written, anchoredPosition does. With
  // the reference at 0, a Transform moved from 10 to 30 gives anchoredPosition 30; if the
  // reference also went to 50, it gives -20 and the Transform stays.
  if (synced_ && transformMoved && !anchoredMoved)
    anchoredPosition_ = localXY - reference;
  else
    t.SetLocalPosition(Vec3(reference + anchoredPosition_, local.z));
  synced_ = true;
  syncedAnchored_ = anchoredPosition_;
  // Read back from the Transform, because the next sync compares for exact equality with what it
  // holds.
  syncedLocal_ = Vec2(t.localPosition());
  syncedReference_ = reference;
}

// Ancestors first: the root canvas is placed, then each element from the top down.
void RectTransform::SyncChain(Transform& t) {
  // The climb ends at a root canvas, or at the top of the hierarchy when there is none.
  if (Canvas* canvas = RootCanvasOn(t.gameObject()))
    canvas->PlaceOnScreen();
  else if (Transform* p = t.parent())
    SyncChain(*p);
  if (RectTransform* r = t.gameObject().GetComponent<RectTransform>()) r->SyncPosition();
}

void RectTransform::SyncLayout() {
  SyncChain(transform());
}

namespace {
// Keeps `now` as the rect last handed down; true when it differs from the one kept before (or
// none was).
bool Replace(std::optional<Rect>& kept, const Rect& now) {
  // An empty `kept` counts as a change, which makes the first walk visit every child.
  const bool changed = !kept || *kept != now;
  kept = now;
  return changed;
}
}  // namespace

// The walk hands each level its parent's rect, so that no element looks up its ancestors, and
// goes only where the layout marks lead or a rect handed down changed. Below an object with a
// Canvas no canvas is a root one, which is all that `insideCanvas` tracks.
void RectTransform::SyncChildren(Transform& t, const Rect& rect, bool resized, bool insideCanvas) {
  for (Transform* child : t.children())
    if (resized || child->layoutMarks() != 0) SyncSubtree(*child, rect, resized, insideCanvas);
}

void RectTransform::SyncSubtree(Transform& t, const Rect& parentRect, bool parentResized,
                                bool insideCanvas) {
  // Read once, so the tests below use the marks as they stood on entry.
  const uint8_t marks = t.layoutMarks();
  const GameObject& o = t.gameObject();
  Canvas* rootCanvas = insideCanvas ? nullptr : o.GetComponent<Canvas>();
  RectTransform* r = o.GetComponent<RectTransform>();
  // Stays zero for a plain object, as in RectForChildren. A parent's resize therefore stops here,
  // since the children's rect is zero either way.
  Rect childRect;
  bool resized = (marks & Transform::kLayoutJoined) != 0;
  if (rootCanvas) {
    childRect = rootCanvas->rect();
    resized |= Replace(rootCanvas->childRect_, childRect);
  } else if (r) {
    if (parentResized || (marks & (Transform::kLayoutMoved | Transform::kLayoutJoined)) ||
        !r->synced_) {
      r->SyncPositionIn(parentRect);
      ++r->layoutVersion_;
    }
    childRect = r->RectIn(parentRect);
    // The rect is relative to the pivot, so an element that only moved hands down the same rect
    // and its unmarked children are skipped.
    resized |= Replace(r->childRect_, childRect);
  }
  if (resized || (marks & Transform::kLayoutBelow))
    SyncChildren(t, childRect, resized, insideCanvas || rootCanvas);
  t.ClearLayoutMarks();
}

void RectTransform::SyncTree(Transform& root) {
  const GameObject& o = root.gameObject();
  if (Canvas* canvas = RootCanvasOn(o)) {
    SyncCanvas(*canvas);
    return;
  }
  RectTransform* r = o.GetComponent<RectTransform>();
  if (r) r->SyncPosition();
  const Rect childRect = r ? r->rect() : Rect{};
  std::optional<Rect> plain;  // a plain root keeps nothing: its children are all visited
  std::optional<Rect>& kept = r ? r->childRect_ : plain;
  // Replace must come first: behind the mark test, `||` could skip it and leave the kept rect out
  // of date.
  const bool resized =
      Replace(kept, childRect) || (root.layoutMarks() & Transform::kLayoutJoined) != 0;
  if (resized || (root.layoutMarks() & Transform::kLayoutBelow))
    SyncChildren(root, childRect, resized, Canvas::Of(root) != nullptr);
  root.ClearLayoutMarks();
}

void RectTransform::SyncCanvas(Canvas& root) {
  Transform& t = root.transform();
  const Rect childRect = root.rect();
  const bool resized =
      Replace(root.childRect_, childRect) || (t.layoutMarks() & Transform::kLayoutJoined) != 0;
  if (resized || (t.layoutMarks() & Transform::kLayoutBelow))
    SyncChildren(t, childRect, resized, true);
  t.ClearLayoutMarks();
}

// The sync comes first because TransformPoint depends on the positions of this element and its
// ancestors.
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
  // w = 1 carries the point through translation as well; w = 0 leaves the direction free of it.
  Vec4 origin = worldToLocal * Vec4(screenPoint, 0, 1);
  Vec4 direction = worldToLocal * Vec4(0, 0, 1, 0);
  // An edge-on rect has a direction.z near 0, which the division below can't take.
  if (!Finite(origin) || !Finite(direction) || std::abs(direction.z) < 1e-9f) return std::nullopt;
  // Origin (4, 0, 10) and direction (1, 0, 2) meet z = 0 after -5 steps, at x = -1.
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
