// Steps that the transition overlays share: the first-run skip of an entry, showing the start
// and in-game screens, and the level event that ends an exit.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"

namespace game::overlay {

// The entry start's first two steps. Reads "EntryAnimDontPlay" (1 when absent) into the UI
// service's entryAnimationDontPlay; when it is 1, shows the screens, hides the overlay root
// (the parent of `entry`'s object), stores 0 and answers true: the entry is skipped.
bool SkipEntryOnFirstRun(engine::Component& entry);

// Activates the UI service's StartScreen and InGameScreen.
void ShowScreens();

// Deactivates the overlay root: the parent of `entry`'s object.
void HideOverlayRoot(engine::Component& entry);

// Tile `index` of a filling-tile list; null when it is gone or the list no longer reaches it.
inline engine::Image* TileAt(const std::vector<engine::Ref<engine::Image>>& tiles, size_t index) {
  return index < tiles.size() ? tiles[index].get() : nullptr;
}

// LevelRetryMethod when `fail`, LevelNextMethod otherwise.
void FireLevelEvent(bool fail);

}  // namespace game::overlay
