// Money: a money pickup. The player touching it adds its value to "TotalMoney" once; it then
// shrinks away and is destroyed. Other visitors leave it lying.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

class Money : public engine::Component {
 public:
  int money = 0;  // the pickup's value, set by whoever creates the pickup

  void OnTriggerEnter(engine::Collider& other) override;

  std::string Validate() const override;

  FL_COMPONENT(Money, engine::Component, FL_FIELDS(money), FL_OPS())
};

}  // namespace game
