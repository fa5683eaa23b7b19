// ScaleToFit: the room on each side of the pivot over the rect's extent on that side.
#include "engine/ui/scale_to_fit.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Finds the largest uniform scale, up to maxScale, that keeps an element inside its parent.
// FitScale syncs the layout before it measures from the Transform's local position, then lets each
// of the four sides lower the scale. Fit stores the result only when it differs from the current
// scale.
Rect ParentRectOf(const Transform& t) {
  const Transform* p = t.parent();
  if (!p) return {};
  if (const Canvas* c = p->gameObject().GetComponent<Canvas>(); c && c->isRoot()) return c->rect();
  if (const RectTransform* r = p->gameObject().GetComponent<RectTransform>()) return r->rect();
  return {};
}

}  // namespace

float ScaleToFit::FitScale() {
  RectTransform* own = GetComponent<RectTransform>();
  if (!own) return maxScale;
  own->SyncLayout();
  const Rect parent = ParentRectOf(transform());
  const Vec2 at(transform().localPosition());
  const Rect r = own->rect();  // around the pivot, unscaled
  float scale = maxScale;
  auto limit = [&](float room, float extent) {
    // A side with no extent sets no limit. With 200 of room, margin 24 and an extent of 250, the
    // limit is 176 / 250 = 0.704.
    if (extent > 0) scale = std::min(scale, std::max(room - margin, 0.0f) / extent);
  };
  limit(at.x - parent.min.x, -r.min.x);
  limit(parent.max().x - at.x, r.max().x);
  limit(at.y - parent.min.y, -r.min.y);
  limit(parent.max().y - at.y, r.max().y);
  return std::max(scale, minScale);
}

void ScaleToFit::Fit() {
  const float scale = FitScale();
  Transform& t = transform();
  const Vec3 current = t.localScale();
  if (current.x != scale || current.y != scale || current.z != 1)
    t.SetLocalScale(Vec3(scale, scale, 1));
}

std::string ScaleToFit::Validate() const {
  if (!(margin >= 0)) return "margin must not be negative";
  // Negated so that NaN, which fails every comparison, is refused as well.
  if (!(minScale > 0 && minScale <= maxScale))
    return "minScale must be positive and at most maxScale";
  return {};
}

FL_REGISTER_COMPONENT(ScaleToFit)

}  // namespace engine
