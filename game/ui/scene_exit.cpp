// SceneExit: the slide back, 1.3 s, the stored flag, the level event.
#include "game/ui/scene_exit.h"

#include "engine/core/engine.h"
#include "game/foundation/progress_keys.h"
#include "game/ui/overlay_steps.h"
#include "game/ui/sliding_tiles.h"
#include "game/ui/ui_animation_manager.h"

namespace game {

// Runs the entry's slide in reverse as one sequence: each tile's current place becomes the end of
// its move and the target row its start. The wait is fixed, so the event fires even when no tile
// could move.
void SceneExit::ExitAnimation(bool fail) {
  StartSequence(Animation(fail));
}

engine::Sequence SceneExit::Animation(bool fail) {
  UIAnimationManager* ui = UIAnimationManager::Instance();
  if (ui && Target) {
    for (size_t i = 0; i < Image.size(); ++i) {
      engine::Transform* tile = Image[i].get();
      if (!tile) continue;
      ui->Move(*tile, tile->localPosition(), tiles::kSlideTime, tiles::SlideDelay(i), false,
               engine::Ease::Linear, tiles::OnTargetRow(*tile, *Target));
    }
  }
  co_await engine::WaitSeconds(1.3f);
  // Stored before the event, since a handler may reload the level and the next entry reads this
  // flag in its Start.
  keys::Set(engine().prefs(), keys::kEntryAnimDontPlay, 0);
  overlay::FireLevelEvent(fail);
}

std::string SceneExit::Validate() const {
  if (!Target) return "Target must name the row the tiles come from";
  return {};
}

FL_REGISTER_COMPONENT(SceneExit)

}  // namespace game
