// SceneExit: the sliding-tile exit overlay. Its tiles slide back from the target row to where
// they stand, one after another; then the entry flag is stored as played and the next-level or
// retry event fires.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"

namespace game {

class SceneExit : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> Image;  // the tiles, in order
  engine::Ref<engine::Transform> Target;              // local y and z: the row they come from

  // Starts one exit sequence; two calls run two side by side and fire the event twice.
  void ExitAnimation(bool fail);

  std::string Validate() const override;

  FL_COMPONENT(SceneExit, engine::Component, FL_FIELDS(Image, Target), FL_OPS(ExitAnimation))

 private:
  engine::Sequence Animation(bool fail);
};

}  // namespace game
