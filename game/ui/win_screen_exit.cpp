// WinScreenExit: the exit table, 0.5 s, then the exit overlay with fail = false.
#include "game/ui/win_screen_exit.h"

#include "game/ui/canvas_scene_exit.h"
#include "game/ui/screen_images.h"
#include "game/ui/screen_moves.h"

namespace game {

using engine::Ease;

void WinScreenExit::btnNextClick() {
  StartSequence(Animasyon());
}

engine::Sequence WinScreenExit::Animasyon() {
  // Without a manager only the tweens are left out; the wait and the overlay still follow.
  if (UIAnimationManager* ui = UIAnimationManager::Instance()) {
    ui->FadeTransparent(screen::ImageOf(*ImageComplete), 0.4f, 0);
    screen::Shrink(*ui, *ImageComplete, 0.2f, 0, Ease::OutBack, false);
    ui->FadeTransparent(screen::ImageOf(*ImageLight), 0.3f, 0.2f);
    screen::LeaveTo(*ui, *btnNext, *btnTarget, 0.2f, 0, Ease::InBack);
    screen::Shrink(*ui, *btnNext, 0.3f, 0, Ease::OutSine, true);
    screen::Shrink(*ui, *MoneyImageText, 0.3f, 0.2f, Ease::Linear, false);
    screen::LeaveTo(*ui, *MoneyImageText, *btnTarget, 0.4f, 0.2f, Ease::InBack);
  }
  // The fades are over by 0.5 s, the light's being the last (0.2 s delay plus 0.3 s). The badge's
  // move ends at 0.6 s, so it is still on its way when the overlay starts.
  co_await engine::WaitSeconds(0.5f);
  StartExitCanvas(false);
}

std::string WinScreenExit::Validate() const {
  if (!ImageLight || !ImageComplete || !btnNext || !MoneyImageText || !btnTarget)
    return "every element and target of the win screen must be set";
  // Only these two are faded here, so unlike the entry no image is asked of the screen's own
  // object.
  return screen::CheckImages({ImageLight.get(), ImageComplete.get()});
}

FL_REGISTER_COMPONENT(WinScreenExit)

}  // namespace game
