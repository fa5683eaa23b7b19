// DefaultDummy: the stand-in figure on every show platform. From its first frame it earns a
// fixed 16 every 10 s, as a single money pickup with the floating "16$", until the first real
// dummy takes its platform.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"

namespace game {

class DefaultDummy : public engine::Component {
 public:
  engine::Ref<engine::Transform> moneyarea;  // child 4 of the show platform root
  engine::Ref<engine::GameObject> moneytek;  // single money template: its own child 4
  engine::Ref<engine::Text> dummyworthtext;  // the label on child 1 of the show platform root

  void Start() override;

  void EarnMoneyControl();
  void EarnMoneyStart();
  // Cancels the earning and unbinds the label; a label rise under way then ends without effect.
  void EarnMoneyStop();

  std::string Validate() const override;

  FL_COMPONENT(DefaultDummy, engine::Component, FL_FIELDS(moneyarea, moneytek, dummyworthtext),
               FL_OPS(EarnMoneyControl, EarnMoneyStart, EarnMoneyStop))
};

}  // namespace game
