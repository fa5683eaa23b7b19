// SceneAlternateEntry: the single-image entry overlay. The covering image swells, turns half
// round, flies up to its away height and shrinks back; the start and in-game screens show and
// the overlay hides. Skipped on the first run.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"

namespace game {

class SceneAlternateEntry : public engine::Component {
 public:
  engine::Ref<engine::Transform> Image;   // the covering image
  engine::Ref<engine::Transform> Target;  // its world y is the image's away height

  void Start() override;
  std::string Validate() const override;

  FL_COMPONENT(SceneAlternateEntry, engine::Component, FL_FIELDS(Image, Target), FL_OPS())

 private:
  engine::Sequence Animation();
};

}  // namespace game
