// InGameScreenExit: the in-game screen's way out. It sends the level and money badges off the
// screen and opens the win or lose panel.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace game {

class InGameScreenExit : public engine::Component {
 public:
  // Each badge shares its parent with its target point: positions are compared as local ones.
  engine::Ref<engine::Transform> ImageLevel;
  engine::Ref<engine::Transform> imageTarget;  // off-screen point the level badge leaves to
  engine::Ref<engine::Transform> MoneyImage;
  engine::Ref<engine::Transform> moneyTarget;  // off-screen point the money badge leaves to

  // Both badges leave in 0.2 s, linear; `panel` opens at once (its entry plays on activation).
  void OpenPanel(engine::GameObject* panel);

  std::string Validate() const override;

  FL_COMPONENT(InGameScreenExit, engine::Component,
               FL_FIELDS(ImageLevel, imageTarget, MoneyImage, moneyTarget), FL_OPS(OpenPanel))
};

}  // namespace game
