// LoseScreenEntry: the entry table, all tweens started at once with their own delays.
#include "game/ui/lose_screen_entry.h"

#include "engine/ui/image.h"
#include "game/ui/screen_images.h"
#include "game/ui/screen_moves.h"

namespace game {

using engine::Ease;

// Queues the whole entry in one pass: the screen's background fades from 0 s, and the 0.4 s delays
// hold the banner and the button back until that fade ends. Without a UIAnimationManager nothing
// is animated.
void LoseScreenEntry::Start() {
  UIAnimationManager* ui = UIAnimationManager::Instance();
  if (!ui) return;
  ui->FadeOpaque(*GetComponent<engine::Image>(), 0.4f, 0);
  ui->FadeOpaque(screen::ImageOf(*ImageFailed), 0.2f, 0.4f);
  screen::Grow(*ui, *ImageFailed, 0.2f, 0.4f, Ease::OutBack, true);
  // The button travels for 0.2 s but grows for 0.3 s: it lands at 0.6 s and reaches full size at
  // 0.7 s.
  screen::FlyIn(*ui, *btnRetry, *btnTarget, 0.2f, 0.4f, Ease::OutBack);
  screen::Grow(*ui, *btnRetry, 0.3f, 0.4f, Ease::InSine, true);
}

std::string LoseScreenEntry::Validate() const {
  if (!ImageFailed || !btnRetry || !btnTarget)
    return "every element and target of the lose screen must be set";
  return screen::CheckScreenImages(*this, {ImageFailed.get()});
}

FL_REGISTER_COMPONENT(LoseScreenEntry)

}  // namespace game
