// InGameScreenEntry: both badges fly in from their targets, 0.4 s after 0.3 s, out-bounce.
#include "game/ui/in_game_screen_entry.h"

#include "game/ui/screen_moves.h"

namespace game {

using engine::Ease;

// Both badges share one timing and so land together, 0.7 s after the start. Without the UI service
// they stay where the scene placed them. All four references are dereferenced untested, hence the
// demands in Validate.
void InGameScreenEntry::Start() {
  UIAnimationManager* ui = UIAnimationManager::Instance();
  if (!ui) return;
  screen::FlyIn(*ui, *ImageLevel, *imageTarget, 0.4f, 0.3f, Ease::OutBounce);
  screen::FlyIn(*ui, *MoneyImage, *moneyTarget, 0.4f, 0.3f, Ease::OutBounce);
}

std::string InGameScreenEntry::Validate() const {
  if (!ImageLevel || !imageTarget) return "ImageLevel and imageTarget must name the level badge";
  if (!MoneyImage || !moneyTarget) return "MoneyImage and moneyTarget must name the money badge";
  return {};
}

FL_REGISTER_COMPONENT(InGameScreenEntry)

}  // namespace game
