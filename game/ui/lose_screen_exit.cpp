// LoseScreenExit: the exit table, 0.5 s, then the exit overlay with fail = true.
#include "game/ui/lose_screen_exit.h"

#include "game/ui/canvas_scene_exit.h"
#include "game/ui/screen_images.h"
#include "game/ui/screen_moves.h"

namespace game {

using engine::Ease;

void LoseScreenExit::btnRetryClick() {
  StartSequence(Animasyon());
}

engine::Sequence LoseScreenExit::Animasyon() {
  if (UIAnimationManager* ui = UIAnimationManager::Instance()) {
    ui->FadeTransparent(screen::ImageOf(*ImageFailed), 0.4f, 0);
    // Unlike the win banner, this one stays active at scale 0.
    screen::Shrink(*ui, *ImageFailed, 0.3f, 0, Ease::Linear, true);
    screen::LeaveTo(*ui, *btnRetry, *btnTarget, 0.2f, 0, Ease::InBack);
    screen::Shrink(*ui, *btnRetry, 0.3f, 0, Ease::OutSine, true);
  }
  co_await engine::WaitSeconds(0.5f);
  StartExitCanvas(true);
}

std::string LoseScreenExit::Validate() const {
  if (!ImageFailed || !btnRetry || !btnTarget)
    return "every element and target of the lose screen must be set";
  return screen::CheckImages({ImageFailed.get()});
}

FL_REGISTER_COMPONENT(LoseScreenExit)

}  // namespace game
