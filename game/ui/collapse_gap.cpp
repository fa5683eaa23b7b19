// CollapseGap: the designed layout is the open one; closing shifts by `room` and opening undoes it.
#include "game/ui/collapse_gap.h"

#include "engine/core/game_object.h"

namespace game {

// Awake and LateUpdate both run this, and it moves the layout only when the block's own active
// flag disagrees with collapsed_. An unset block counts as open.
void CollapseGap::Apply() {
  const int want = block && !block->activeSelf() ? 1 : 0;
  // The shifts are relative, so without this return every frame would move the elements again.
  if (want == collapsed_) return;
  const float shift = want ? room : -room;
  collapsed_ = want;
  for (const engine::Ref<engine::RectTransform>& r : below)
    if (r) {
      r->SyncLayout();
      engine::Vec2 at = r->anchoredPosition();
      at.y += shift;
      r->SetAnchoredPosition(at);
    }
  if (engine::RectTransform* own = GetComponent<engine::RectTransform>()) {
    engine::Vec2 size = own->sizeDelta();
    // With room 190, closing raises the elements by 190 and takes 190 off the height; opening
    // reverses both.
    size.y -= shift;
    own->SetSizeDelta(size);
  }
}

std::string CollapseGap::Validate() const {
  if (!GetComponent<engine::RectTransform>()) return "needs a RectTransform on its object";
  if (!block) return "block must name the element that may be hidden";
  if (!(room > 0)) return "room must be positive";
  return {};
}

FL_REGISTER_COMPONENT(CollapseGap)

}  // namespace game
