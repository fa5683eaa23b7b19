// UpgradeRowFeedback: an upgrade button that shows what it can do. While the player can afford
// it (its Disabled overlay is hidden) the row stands out, brighter and gently breathing; when it
// is bought (its price changes while it is affordable) it flashes white. Looks only: buying
// stays the button's own operation.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/floating_joystick.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class UpgradeRowFeedback : public engine::Component {
 public:
  engine::Ref<engine::GameObject> disabled;  // the row's overlay, shown while it cannot be bought
  engine::Ref<engine::Text> price;           // the row's price label
  float flashSeconds = 0.35f;

  void Start() override;
  void LateUpdate() override;

  FL_COMPONENT(UpgradeRowFeedback, engine::Component, FL_FIELDS(disabled, price, flashSeconds),
               FL_OPS())

 private:
  engine::Color base_;  // the row image's own colour
  std::string lastPrice_;
  bool started_ = false;
  double flashStart_ = -1e9;
};

// WalkOutHint: the upgrade panel's "walk out to close", shown while the player pushes the
// joystick against the zone's hold and faded out otherwise.
class WalkOutHint : public engine::Component {
 public:
  engine::Ref<engine::FloatingJoystick> joystick;  // the one the player steers with
  float threshold = 0.25f;                         // deflection that counts as pushing
  float fadePerSecond = 6;

  void OnEnable() override;
  void LateUpdate() override;

  FL_COMPONENT(WalkOutHint, engine::Component, FL_FIELDS(joystick, threshold, fadePerSecond),
               FL_OPS())
};

}  // namespace game
