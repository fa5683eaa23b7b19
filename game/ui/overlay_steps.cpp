// Overlay steps: the stored flag, the screens, the overlay root and the level events.
#include "game/ui/overlay_steps.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/foundation/progress_keys.h"
#include "game/ui/ui_animation_manager.h"

namespace game::overlay {

// Holds the steps the overlays share, working on the UIAnimationManager and the preference store.
// An entry asks for the skip first and animates only on false, then shows the screens and hides
// its root itself; an exit fires the level event as its last step.
bool SkipEntryOnFirstRun(engine::Component& entry) {
  engine::PrefStore& prefs = entry.engine().prefs();
  const bool dontPlay = keys::GetOrDefault(prefs, keys::kEntryAnimDontPlay) == 1;
  if (UIAnimationManager* ui = UIAnimationManager::Instance())
    ui->entryAnimationDontPlay = dontPlay;
  if (!dontPlay) return false;
  ShowScreens();
  HideOverlayRoot(entry);
  // With 0 stored, the next entry no longer matches 1 and plays its animation.
  keys::Set(prefs, keys::kEntryAnimDontPlay, 0);
  return true;
}

void ShowScreens() {
  UIAnimationManager* ui = UIAnimationManager::Instance();
  if (!ui) return;
  if (engine::GameObject* start = ui->StartScreen.get()) start->SetActive(true);
  if (engine::GameObject* inGame = ui->InGameScreen.get()) inGame->SetActive(true);
}

void HideOverlayRoot(engine::Component& entry) {
  // An entry without a parent has no root, and nothing is hidden.
  if (engine::Transform* root = entry.transform().parent()) root->gameObject().SetActive(false);
}

void FireLevelEvent(bool fail) {
  UIAnimationManager* ui = UIAnimationManager::Instance();
  if (!ui) return;
  if (fail)
    ui->LevelRetryMethod.Invoke();
  else
    ui->LevelNextMethod.Invoke();
}

}  // namespace game::overlay
