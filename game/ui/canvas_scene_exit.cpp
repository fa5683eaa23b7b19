// CanvasSceneExit: the fill sequence, each tile one physics step after the one before.
#include "game/ui/canvas_scene_exit.h"

#include "engine/ui/ui_tweens.h"
#include "game/ui/overlay_steps.h"
#include "game/ui/ui_animation_manager.h"

namespace game {

void CanvasSceneExit::ExitAnimation(bool fail) {
  StartSequence(Animation(fail));
}

engine::Sequence CanvasSceneExit::Animation(bool fail) {
  // By index: the lists are fields, read afresh after every wait.
  for (size_t i = 0; i < white.size(); ++i) {
    co_await engine::WaitFixedStep();
    if (engine::Image* image = overlay::TileAt(white, i))
      engine::tween::FillAmount(*image, 1, 0.6f);  // the service's default easing
  }
  co_await engine::WaitSeconds(0.1f);
  for (size_t i = 0; i < green.size(); ++i) {
    co_await engine::WaitFixedStep();
    if (engine::Image* image = overlay::TileAt(green, i))
      engine::tween::FillAmount(*image, 1, 0.6f).SetEase(engine::Ease::OutBounce);
  }
  co_await engine::WaitSeconds(0.6f);
  overlay::ShowScreens();
  co_await engine::WaitSeconds(0.3f);
  overlay::FireLevelEvent(fail);
}

void StartExitCanvas(bool fail) {
  UIAnimationManager* ui = UIAnimationManager::Instance();
  engine::GameObject* exitCanvas = ui ? ui->ExitCanvas.get() : nullptr;
  if (!exitCanvas) return;
  exitCanvas->SetActive(true);
  if (CanvasSceneExit* exit = exitCanvas->GetComponentInChildren<CanvasSceneExit>())
    exit->ExitAnimation(fail);
}

FL_REGISTER_COMPONENT(CanvasSceneExit)

}  // namespace game
