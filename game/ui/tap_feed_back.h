// TapFeedBack: a short-lived mark under every new touch, while this object is active. A copy of
// the template appears at the touch point, grows and fades in over 0.4 s and is destroyed.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace game {

class TapFeedBack : public engine::Component {
 public:
  // The template of one mark: an interface rectangle with an image.
  engine::Ref<engine::GameObject> ClickFeedback;

  // Only touches that began in this frame count, so a held finger makes one mark.
  void Update() override;
  std::string Validate() const override;

  FL_COMPONENT(TapFeedBack, engine::Component, FL_FIELDS(ClickFeedback), FL_OPS())

 private:
  void OnInstantiateParticleAnim(engine::GameObject& copy);
};

}  // namespace game
