// CanvasSceneEnter: the entry start and the emptying sequence.
#include "game/ui/canvas_scene_enter.h"

#include "engine/ui/ui_tweens.h"
#include "game/ui/overlay_steps.h"

namespace game {

void CanvasSceneEnter::Start() {
  if (overlay::SkipEntryOnFirstRun(*this)) return;
  if (whiteParent) whiteParent->SetActive(true);
  if (greenParent) greenParent->SetActive(true);
  StartSequence(Animation());
}

engine::Sequence CanvasSceneEnter::Animation() {
  for (int wait = 0; wait < 3; ++wait) co_await engine::WaitFixedStep();
  // By index, from the last tile down: the lists are fields, read afresh after every wait.
  for (size_t i = green.size(); i-- > 0;) {
    co_await engine::WaitFixedStep();
    if (engine::Image* image = overlay::TileAt(green, i))
      engine::tween::FillAmount(*image, 0, 0.6f).SetEase(engine::Ease::OutBounce);
  }
  co_await engine::WaitSeconds(0.3f);
  for (size_t i = white.size(); i-- > 0;) {
    co_await engine::WaitFixedStep();
    if (engine::Image* image = overlay::TileAt(white, i))
      engine::tween::FillAmount(*image, 0, 0.6f).SetEase(engine::Ease::Linear);
  }
  co_await engine::WaitSeconds(0.6f);
  overlay::ShowScreens();
  co_await engine::WaitSeconds(0.3f);
  overlay::HideOverlayRoot(*this);
}

std::string CanvasSceneEnter::Validate() const {
  if (!transform().parent()) return "the entry must sit on a child of the overlay's root";
  return {};
}

FL_REGISTER_COMPONENT(CanvasSceneEnter)

}  // namespace game
