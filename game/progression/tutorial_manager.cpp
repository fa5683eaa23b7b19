// TutorialManager: the key set-up, and the per-frame steps in their order. The checks are
// level-triggered: a reached step's activations are applied again on every frame its condition
// holds.
#include "game/progression/tutorial_manager.h"

#include "engine/core/engine.h"
#include "game/foundation/progress_keys.h"
#include "game/player/player_trigger_controller.h"
#include "game/production/batery.h"
#include "game/production/panel_pc.h"

namespace game {
namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void TutorialManager::Start() {
  keys::WriteTutorialDefaults(engine().prefs());
  if (Over()) {
    gameObject().SetActive(false);
    return;
  }
  Show(canvas1, false);
  Show(canvas2, false);
}

// Deactivating the own object in step 1 ends the checks from the next frame; this frame's
// remaining steps still run.
void TutorialManager::Update() {
  if (Over()) gameObject().SetActive(false);
  if (player) TrackStack(static_cast<int>(player->StackList.size()));
  TrackBattery();
  TrackPanel();
}

bool TutorialManager::Over() const {
  return keys::Get(engine().prefs(), tutorialKey_) > 0;
}

void TutorialManager::TrackStack(int carried) {
  if (carried >= kCollected) {
    Show(arrow1, false);
    Show(arrow2, true);
    stackok = true;
  } else if (!stackok) {
    return;
  }
  if (carried != 0) return;
  Show(arrow2, false);
  if (!unloadingok) Show(arrow3, true);
  Show(canvas1, true);
  unloadingok = true;
}

void TutorialManager::TrackBattery() {
  if (!unloadingok || !batery || !batery->batteryIsFull) return;
  Show(arrow3, false);
  Show(arrow4, true);
  Show(canvas2, true);
  batteryok = true;
}

void TutorialManager::TrackPanel() {
  if (!batteryok || !panel || !panel->panelIsFull) return;
  Show(arrow4, false);
  gameObject().SetActive(false);
}

std::string TutorialManager::Validate() const {
  if (!player) return "player must be the player's PlayerTriggerController";
  if (!batery) return "batery must be the Batery the tutorial watches";
  if (!panel) return "panel must be the PanelPc the tutorial watches";
  if (!arrow1 || !arrow2 || !arrow3 || !arrow4) return "arrow1 .. arrow4 must be set";
  if (!canvas1 || !canvas2) return "canvas1 and canvas2 must be set";
  return {};
}

FL_REGISTER_COMPONENT(TutorialManager)

}  // namespace game
