// CanvasSceneEnter: the filling-tile entry overlay. Its full tiles empty one physics step after
// another, green first, each list from its last tile to its first; then the start and in-game
// screens show and the overlay hides. Skipped on the first run.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"
#include "engine/ui/image.h"

namespace game {

class CanvasSceneEnter : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Image>> white;  // full (fill 1) when the scene starts
  engine::Ref<engine::GameObject> whiteParent;
  std::vector<engine::Ref<engine::Image>> green;  // full when the scene starts
  engine::Ref<engine::GameObject> greenParent;

  void Start() override;
  std::string Validate() const override;

  FL_COMPONENT(CanvasSceneEnter, engine::Component,
               FL_FIELDS(white, whiteParent, green, greenParent), FL_OPS())

 private:
  engine::Sequence Animation();
};

}  // namespace game
