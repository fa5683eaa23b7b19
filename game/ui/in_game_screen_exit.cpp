// InGameScreenExit: the badges leave, the chosen panel opens.
#include "game/ui/in_game_screen_exit.h"

#include "game/ui/ui_animation_manager.h"

namespace game {

// The two parts are independent: without the UI service the badges stay but the panel still opens,
// and a null panel just sends the badges away.
void InGameScreenExit::OpenPanel(engine::GameObject* panel) {
  if (UIAnimationManager* ui = UIAnimationManager::Instance()) {
    ui->Move(*ImageLevel, *imageTarget, 0.2f, 0, false, engine::Ease::Linear);
    ui->Move(*MoneyImage, *moneyTarget, 0.2f, 0, false, engine::Ease::Linear);
  }
  if (panel) panel->SetActive(true);
}

std::string InGameScreenExit::Validate() const {
  // OpenPanel dereferences these references without testing them, so each must be set beforehand.
  if (!ImageLevel || !imageTarget) return "ImageLevel and imageTarget must name the level badge";
  if (!MoneyImage || !moneyTarget) return "MoneyImage and moneyTarget must name the money badge";
  return {};
}

FL_REGISTER_COMPONENT(InGameScreenExit)

}  // namespace game
