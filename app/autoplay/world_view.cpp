// What the bot sees: names and look-ups.
#include "app/autoplay/world_view.h"

namespace autoplay {

const char* ItemKindName(ItemKind kind) {
  switch (kind) {
    case ItemKind::Wood:
      return "wood";
    case ItemKind::Iron:
      return "iron";
    case ItemKind::Diamond:
      return "diamond";
  }
  // Reached when a cast puts a value outside the three kinds.
  return "?";
}

// The pointer leads into `buttons`, so adding a row may leave it dangling.
const UpgradeButton* WorldView::Button(const std::string& id) const {
  for (const UpgradeButton& b : buttons)
    if (b.id == id) return &b;
  return nullptr;
}

}  // namespace autoplay
