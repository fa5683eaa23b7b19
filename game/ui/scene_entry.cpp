// SceneEntry: the entry start and the slide sequence.
#include "game/ui/scene_entry.h"

#include "engine/core/game_object.h"
#include "game/ui/overlay_steps.h"
#include "game/ui/sliding_tiles.h"
#include "game/ui/ui_animation_manager.h"

namespace game {

// Either skips the entry at once or activates the tiles and runs the slide as a sequence. The
// sequence starts every tile's move in one pass, staggered by delay, then waits a fixed time and
// swaps the overlay for the screens.
void SceneEntry::Start() {
  if (overlay::SkipEntryOnFirstRun(*this)) return;
  for (const engine::Ref<engine::Transform>& tile : Image)
    if (tile) tile->gameObject().SetActive(true);
  StartSequence(Animation());
}

engine::Sequence SceneEntry::Animation() {
  co_await engine::WaitSeconds(0.05f);
  UIAnimationManager* ui = UIAnimationManager::Instance();
  if (ui && Target) {
    for (size_t i = 0; i < Image.size(); ++i) {
      engine::Transform* tile = Image[i].get();
      // A missing tile still uses up its index, so the tiles after it keep their delays.
      if (!tile) continue;
      ui->Move(*tile, tiles::OnTargetRow(*tile, *Target), tiles::kSlideTime, tiles::SlideDelay(i),
               false, engine::Ease::Linear, tile->localPosition());
    }
  }
  // Tiles still sliding (long arrays) simply vanish with the overlay.
  co_await engine::WaitSeconds(0.8f);
  // Reached about 0.85 s after the start (0.05 + 0.8), whether or not any tile was moved.
  overlay::ShowScreens();
  overlay::HideOverlayRoot(*this);
}

std::string SceneEntry::Validate() const {
  if (!transform().parent()) return "the entry must sit on a child of the overlay's root";
  if (!Target) return "Target must name the row the tiles slide to";
  return {};
}

FL_REGISTER_COMPONENT(SceneEntry)

}  // namespace game
