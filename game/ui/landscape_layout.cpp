// LandscapeLayout: the portrait placement is read once, when the element wakes.
#include "game/ui/landscape_layout.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {

bool LandscapeLayout::Landscape() const {
  const engine::Canvas* canvas = engine::Canvas::Of(transform());
  if (!canvas) return false;
  const engine::Vec2 size = canvas->size();
  return size.x > size.y;
}

void LandscapeLayout::Awake() {
  if (engine::RectTransform* rect = GetComponent<engine::RectTransform>())
    portrait_ = {rect->anchorMin(), rect->anchorMax(), rect->anchoredPosition(), rect->sizeDelta()};
  Apply();
}

void LandscapeLayout::Apply() {
  engine::RectTransform* rect = GetComponent<engine::RectTransform>();
  if (!rect) return;
  const int wide = Landscape() ? 1 : 0;
  if (wide == applied_) return;
  applied_ = wide;
  const Placement p =
      wide ? Placement{wideAnchorMin, wideAnchorMax, wideAnchoredPosition, wideSizeDelta}
           : portrait_;
  rect->SetAnchors(p.anchorMin, p.anchorMax);
  rect->SetAnchoredPosition(p.anchoredPosition);
  rect->SetSizeDelta(p.sizeDelta);
  rect->SyncLayout();
}

std::string LandscapeLayout::Validate() const {
  if (!GetComponent<engine::RectTransform>()) return "needs a RectTransform on its object";
  for (const engine::Vec2& a : {wideAnchorMin, wideAnchorMax})
    if (a.x < 0 || a.x > 1 || a.y < 0 || a.y > 1) return "wide anchors must lie within 0..1";
  return {};
}

FL_REGISTER_COMPONENT(LandscapeLayout)

}  // namespace game
