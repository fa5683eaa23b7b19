// RectTransform: the 2D layout of a UI element, beside the object's Transform (which keeps the
// hierarchy, rotation and localScale). Anchors are fractions of the parent's rect; the pivot is
// a fraction of this rect; anchoredPosition places the pivot relative to the anchor reference
// point, in the parent's units (canvas units under an overlay).
//
// Two views of one position: anchoredPosition and the Transform's local x/y. A sync rewrites
// whichever is stale: when only the Transform moved (a move tween, SetPosition) anchoredPosition
// follows it; otherwise (anchoredPosition written, parent resized, first sync) the Transform
// follows anchoredPosition. Syncs run when the element wakes, in stage 1 for every canvas, and
// inside the layout reads below; code that moves the Transform and reads anchoredPosition in
// the same frame calls GetAnchoredPosition() (or SyncLayout()) first.
#pragma once

#include <array>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};  // size beyond the anchors' span; the size itself when they meet
  Vec2 pivot{0.5f, 0.5f};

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
    return anchoredPosition;
  }
  // Brings anchoredPosition and the Transform into agreement for this element and its
  // ancestors up to the canvas (the rule above).
  void SyncLayout();
  // Syncs every element of the subtree under `root`, parents before children, inactive ones too.
  static void SyncTree(Transform& root);

  void Awake() override { SyncLayout(); }

  FL_COMPONENT(RectTransform, Component,
               FL_FIELDS(anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot), FL_OPS())

 private:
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
  static void SyncSubtree(Transform& t, const Rect& parentRect, bool insideCanvas);

  bool synced_ = false;  // private, so copies (Instantiate) start unsynced: anchoredPosition wins
  Vec2 syncedAnchored_{0, 0};
  Vec2 syncedLocal_{0, 0};
  Vec2 syncedReference_{0, 0};
};

}  // namespace engine
