// SceneEntry: the sliding-tile entry overlay. Its tiles slide one after another to the target
// row, then the start and in-game screens show and the overlay hides. Skipped on the first run.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"

namespace game {

class SceneEntry : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> Image;  // the tiles, in order
  // Its local y and z give the row the tiles slide to; it shares the tiles' parent.
  engine::Ref<engine::Transform> Target;

  void Start() override;
  std::string Validate() const override;

  FL_COMPONENT(SceneEntry, engine::Component, FL_FIELDS(Image, Target), FL_OPS())

 private:
  engine::Sequence Animation();
};

}  // namespace game
