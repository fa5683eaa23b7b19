// WinScreenEntry: the win screen comes in once, when it first opens: background fade, a light
// that fades in and turns for ever, the banner, the money badge and the Next button.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace game {

class WinScreenEntry : public engine::Component {
 public:
  engine::Ref<engine::Transform> ImageLight;     // carries an image; turns once per 2.5 s
  engine::Ref<engine::Transform> ImageComplete;  // the level-complete banner, with an image
  engine::Ref<engine::Transform> btnNext;
  engine::Ref<engine::Transform> MoneyImageText;  // the money badge with its text
  engine::Ref<engine::Transform> btnTarget;       // off-screen point of the button and badge

  void Start() override;
  // The screen's own object and ImageLight and ImageComplete must carry images.
  std::string Validate() const override;

  FL_COMPONENT(WinScreenEntry, engine::Component,
               FL_FIELDS(ImageLight, ImageComplete, btnNext, MoneyImageText, btnTarget), FL_OPS())
};

}  // namespace game
