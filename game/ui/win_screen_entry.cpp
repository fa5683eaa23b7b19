// WinScreenEntry: the entry table, all tweens started at once with their own delays.
#include "game/ui/win_screen_entry.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/ui/screen_images.h"
#include "game/ui/screen_moves.h"

namespace game {

using engine::Ease;

void WinScreenEntry::Start() {
  UIAnimationManager* ui = UIAnimationManager::Instance();
  if (!ui) return;
  // The references and this object's image are used without a test, so they must meet what
  // Validate checks.
  ui->FadeOpaque(*GetComponent<engine::Image>(), 0.4f, 0);
  ui->FadeOpaque(screen::ImageOf(*ImageLight), 0.2f, 0.4f);
  // Turning starts at 0.2 s, while the light is still at alpha 0 until 0.4 s, so it is already in
  // motion when it appears.
  ui->Rotate(*ImageLight, 2.5f, true, 0.2f);
  ui->FadeOpaque(screen::ImageOf(*ImageComplete), 0.2f, 0.4f);
  screen::Grow(*ui, *ImageComplete, 0.2f, 0.4f, Ease::Linear, true);
  screen::Grow(*ui, *MoneyImageText, 0.4f, 0.6f, Ease::OutBack, true);
  screen::FlyIn(*ui, *btnNext, *btnTarget, 0.4f, 0.6f, Ease::OutBack);
  // Runs alongside the button's flight, one tween changing scale and the other position. The
  // flight ends at 1.0 s, this at 1.2 s, the last of the entry apart from the endless turn.
  screen::Grow(*ui, *btnNext, 1.0f, 0.2f, Ease::InSine, true);
}

std::string WinScreenEntry::Validate() const {
  if (!ImageLight || !ImageComplete || !btnNext || !MoneyImageText || !btnTarget)
    return "every element and target of the win screen must be set";
  return screen::CheckScreenImages(*this, {ImageLight.get(), ImageComplete.get()});
}

FL_REGISTER_COMPONENT(WinScreenEntry)

}  // namespace game
