// InGameScreenEntry: the level and money badges fly in once, when the in-game screen first opens.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace game {

class InGameScreenEntry : public engine::Component {
 public:
  engine::Ref<engine::Transform> ImageLevel;
  engine::Ref<engine::Transform> imageTarget;
  engine::Ref<engine::Transform> MoneyImage;
  engine::Ref<engine::Transform> moneyTarget;

  void Start() override;
  std::string Validate() const override;

  FL_COMPONENT(InGameScreenEntry, engine::Component,
               FL_FIELDS(ImageLevel, imageTarget, MoneyImage, moneyTarget), FL_OPS())
};

}  // namespace game
