// LandscapeLayout: the portrait placement is read once, when the element wakes.
#include "game/ui/landscape_layout.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {

// Awake saves the element's portrait placement, then Apply, run again each LateUpdate, asks this
// test which placement should hold and writes it only on a change. Without a canvas the answer is
// portrait. With wideFromAspect 0.8, a 900 by 1000 canvas already counts as wide, since 900
// exceeds 800.
bool LandscapeLayout::Landscape() const {
  const engine::Canvas* canvas = engine::Canvas::Of(transform());
  if (!canvas) return false;
  const engine::Vec2 size = canvas->size();
  return size.y > 0 && size.x > size.y * wideFromAspect;
}

// The placement must be read before Apply runs, because Apply may overwrite the same rect values
// with the wide ones.
void LandscapeLayout::Awake() {
  if (engine::RectTransform* rect = GetComponent<engine::RectTransform>())
    portrait_ = {rect->anchorMin(), rect->anchorMax(), rect->anchoredPosition(), rect->sizeDelta(),
                 transform().localScale()};
  Apply();
}

void LandscapeLayout::Apply() {
  engine::RectTransform* rect = GetComponent<engine::RectTransform>();
  if (!rect) return;
  const int wide = Landscape() ? 1 : 0;
  // applied_ starts at -1, so the first call gets past this in either shape; later calls write
  // only when the side changes.
  if (wide == applied_) return;
  applied_ = wide;
  // The wide scale multiplies the saved portrait scale, so repeated turns do not compound it.
  const Placement p = wide ? Placement{wideAnchorMin, wideAnchorMax, wideAnchoredPosition,
                                       wideSizeDelta, portrait_.scale * wideScale}
                           : portrait_;
  rect->SetAnchors(p.anchorMin, p.anchorMax);
  rect->SetAnchoredPosition(p.anchoredPosition);
  rect->SetSizeDelta(p.sizeDelta);
  transform().SetLocalScale(p.scale);
  rect->SyncLayout();
}

std::string LandscapeLayout::Validate() const {
  if (!GetComponent<engine::RectTransform>()) return "needs a RectTransform on its object";
  for (const engine::Vec2& a : {wideAnchorMin, wideAnchorMax})
    if (a.x < 0 || a.x > 1 || a.y < 0 || a.y > 1) return "wide anchors must lie within 0..1";
  if (!(wideScale > 0)) return "wideScale must be above 0";
  if (!(wideFromAspect > 0)) return "wideFromAspect must be above 0";
  return {};
}

FL_REGISTER_COMPONENT(LandscapeLayout)

}  // namespace game
