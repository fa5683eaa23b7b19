// StartTapQueue: while the entry overlay covers the screen the start screen is not up yet, so
// a tap then would be lost. This element takes it and hands it to the start screen's press as
// soon as that screen has started, so the first tap always starts the game. It goes on a
// full-screen raycast target of the entry overlay; the overlay's own timing is untouched.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"

namespace game {

class StartTapQueue : public engine::Component, public engine::IPointerDownHandler {
 public:
  void OnPointerDown(const engine::PointerEventData& event) override;
  void Update() override;

  // A tap taken and not yet handed over.
  bool pending() const { return pending_; }

  FL_COMPONENT(StartTapQueue, engine::Component, FL_FIELDS(), FL_OPS())

 private:
  bool pending_ = false;
};

}  // namespace game
