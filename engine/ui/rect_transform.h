// RectTransform: the 2D layout of a UI element, beside the object's Transform (which keeps the
// hierarchy, rotation and localScale). Anchors are fractions of the parent's rect; the pivot is
// a fraction of this rect; anchoredPosition places the pivot relative to the anchor reference
// point, in the parent's units (canvas units under an overlay).
//
// Two views of one position: anchoredPosition and the Transform's local x/y. A sync rewrites
// whichever is stale: when only the Transform moved (a move tween, SetPosition) anchoredPosition
// follows it; otherwise (anchoredPosition written, parent resized, first sync) the Transform
// follows anchoredPosition. Syncs run when the element wakes, in stage 1 for what changed under
// every canvas, and inside the layout reads below; code that moves the Transform and reads
// anchoredPosition in the same frame calls GetAnchoredPosition() (or SyncLayout()) first.
//
// The layout values are written through their setters, which mark the element (the Transform's
// layout marks) so that stage 1 re-syncs it: an element is synced again only when its values,
// its Transform's position or its parent changed, it is new, or the rect it sits in changed.
#pragma once

#include <array>
#include <cstring>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;

class RectTransform final : public Component {
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  // As last written or synced; GetAnchoredPosition() syncs first.
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  // Size beyond the anchors' span; the size itself when they meet.
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 pivot() const { return pivot_; }
  void SetAnchorMin(Vec2 v) { Write(anchorMin_, v); }
  void SetAnchorMax(Vec2 v) { Write(anchorMax_, v); }
  void SetAnchors(Vec2 min, Vec2 max) {
    Write(anchorMin_, min);
    Write(anchorMax_, max);
  }
  void SetAnchoredPosition(Vec2 v) { Write(anchoredPosition_, v); }
  void SetSizeDelta(Vec2 v) { Write(sizeDelta_, v); }
  void SetPivot(Vec2 v) { Write(pivot_, v); }

  // Size in the parent's units: the parent's size times the anchors' span, plus sizeDelta. On an
  // overlay canvas's own object it is the canvas size.
  Vec2 size() const;
  // In this object's local space, relative to the pivot.
  Rect rect() const;
  // Corners in world space (screen pixels under an overlay): bottom-left, top-left, top-right,
  // bottom-right. Syncs the chain from the canvas down first.
  std::array<Vec3, 4> GetWorldCorners();
  // Bounding box of the world corners in the canvas's local space (canvas units).
  Rect RectInCanvas();
  // Overlay elements: the bounding box in screen pixels.
  Rect ScreenRect();
  // A screen point (pixels, bottom-left origin) in this rect's local space, for an element of an
  // overlay canvas; empty outside an overlay, or when the element is edge-on or scaled to 0.
  std::optional<Vec2> ScreenPointToLocalPoint(Vec2 screenPoint);
  bool ContainsScreenPoint(Vec2 screenPoint);

  Vec2 GetAnchoredPosition() {
    SyncLayout();
    return anchoredPosition_;
  }
  // Brings anchoredPosition and the Transform into agreement for this element and its
  // ancestors up to the canvas (the rule above).
  void SyncLayout();
  // Syncs the elements under `root` that need it (the rule in the banner), parents before
  // children, inactive ones too, and clears the layout marks of what it visited. A tree never
  // synced this way is synced whole. The frame calls it for every active root canvas in stage 1.
  static void SyncTree(Transform& root);
  // SyncTree for a canvas known to be a root one (Canvas::isRoot walks up the hierarchy).
  static void SyncCanvas(Canvas& root);
  // Moves on each time SyncTree syncs this element; an equal value means it was left alone.
  uint32_t layoutVersion() const { return layoutVersion_; }

  void Awake() override { SyncLayout(); }
  // Its children now sit in a plain object's zero rect.
  void OnDestroy() override { transform().MarkLayout(Transform::kLayoutJoined); }

  FL_COMPONENT(RectTransform, Component, FL_FIELD_AS(anchorMin_, anchorMin),
               FL_FIELD_AS(anchorMax_, anchorMax), FL_FIELD_AS(anchoredPosition_, anchoredPosition),
               FL_FIELD_AS(sizeDelta_, sizeDelta), FL_FIELD_AS(pivot_, pivot), FL_OPS())

 private:
  // Marks on any change of the bits, so that a sign of zero is stored as written too.
  void Write(Vec2& field, Vec2 value) {
    if (std::memcmp(&field, &value, sizeof(Vec2)) == 0) return;
    field = value;
    transform().MarkLayout(Transform::kLayoutMoved);
  }
  Rect ParentRect() const;
  // What ParentRect() of a child of `o` is.
  static Rect RectForChildren(const GameObject& o);
  // size() and rect() for a parent rect known already.
  Vec2 SizeIn(const Rect& parent) const;
  Rect RectIn(const Rect& parent) const;
  // The root Canvas on this same object, if any: such a rect never moves its own Transform.
  const Canvas* OwnCanvas() const;
  void SyncPosition();
  // The sync against the anchor reference point in `parent` (the parent's rect).
  void SyncPositionIn(const Rect& parent);
  static void SyncChain(Transform& t);
  // The walk of SyncTree below `t`, whose rect for its children is `rect`: `resized` when that
  // rect is not the one they were synced in last time.
  static void SyncChildren(Transform& t, const Rect& rect, bool resized, bool insideCanvas);
  static void SyncSubtree(Transform& t, const Rect& parentRect, bool parentResized,
                          bool insideCanvas);

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0, 0};
  Vec2 sizeDelta_{100, 100};
  Vec2 pivot_{0.5f, 0.5f};

  // The rest is private and not reflected, so copies (Instantiate) start unsynced and unwalked:
  // anchoredPosition wins.
  bool synced_ = false;
  Vec2 syncedAnchored_{0, 0};
  Vec2 syncedLocal_{0, 0};
  Vec2 syncedReference_{0, 0};
  std::optional<Rect> childRect_;  // the rect SyncTree last synced the children in
  uint32_t layoutVersion_ = 0;
};

}  // namespace engine
