// StartScreenExit: a press of the start button sends the start screen's elements away, fires
// the level start and hides the screen. The press is taken up in the next Update.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"

namespace game {

class StartScreenExit : public engine::Component {
 public:
  bool tapDown = false;  // a press of the start button waits for the next Update
  engine::Ref<engine::Transform> tapToStart;
  engine::Ref<engine::Transform> incremental;
  engine::Ref<engine::Transform> incrementalTarget;
  engine::Ref<engine::Transform> optionsButton;
  engine::Ref<engine::Transform> optionsButtonTarget;

  void Start() override;
  void Update() override;
  // Bound to the start button's press. Each press handled starts its own exit sequence.
  void StartButtonDownClick();

  std::string Validate() const override;

  FL_COMPONENT(StartScreenExit, engine::Component,
               FL_FIELDS(tapDown, tapToStart, incremental, incrementalTarget, optionsButton,
                         optionsButtonTarget),
               FL_OPS(StartButtonDownClick))

 private:
  // Elements away, 0.4 s, LevelStartMethod, then the screen hides (the shrinks end on it hidden).
  engine::Sequence ExitAnimation();
};

}  // namespace game
