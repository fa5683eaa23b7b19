// StartScreenEntry: the start screen's elements come in once, when the screen first opens.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace game {

class StartScreenEntry : public engine::Component {
 public:
  engine::Ref<engine::Transform> tapToStart;
  engine::Ref<engine::Transform> incremental;
  engine::Ref<engine::Transform> incrementalTarget;  // off-screen, for tapToStart and incremental
  engine::Ref<engine::Transform> startButton;
  engine::Ref<engine::Transform> optionsButton;
  engine::Ref<engine::Transform> optionsButtonTarget;

  void Start() override;
  std::string Validate() const override;

  FL_COMPONENT(StartScreenEntry, engine::Component,
               FL_FIELDS(tapToStart, incremental, incrementalTarget, startButton, optionsButton,
                         optionsButtonTarget),
               FL_OPS())
};

}  // namespace game
