// WinScreenExit: the Next button sends the win screen's elements away and hands over to the
// exit overlay, which ends with the next-level event. The win screen itself stays active.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"

namespace game {

class WinScreenExit : public engine::Component {
 public:
  engine::Ref<engine::Transform> ImageLight;
  engine::Ref<engine::Transform> ImageComplete;
  engine::Ref<engine::Transform> btnNext;
  engine::Ref<engine::Transform> MoneyImageText;
  engine::Ref<engine::Transform> btnTarget;

  // Bound to the Next button; every press starts its own sequence.
  void btnNextClick();

  std::string Validate() const override;

  FL_COMPONENT(WinScreenExit, engine::Component,
               FL_FIELDS(ImageLight, ImageComplete, btnNext, MoneyImageText, btnTarget),
               FL_OPS(btnNextClick))

 private:
  engine::Sequence Animasyon();
};

}  // namespace game
