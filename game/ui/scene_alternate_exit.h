// SceneAlternateExit: the single-image exit overlay. The covering image drops from the away
// height to its place while it swells, turns half round the other way, grows to cover the whole
// screen, and the next-level or retry event fires.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"

namespace game {

class SceneAlternateExit : public engine::Component {
 public:
  engine::Ref<engine::Transform> Image;   // the covering image
  engine::Ref<engine::Transform> Target;  // its world y is the height the exit starts from

  // Starts one exit sequence; two calls run two side by side and fire the event twice.
  void ExitAnimation(bool fail);

  std::string Validate() const override;

  FL_COMPONENT(SceneAlternateExit, engine::Component, FL_FIELDS(Image, Target),
               FL_OPS(ExitAnimation))

 private:
  engine::Sequence Animation(bool fail);
};

}  // namespace game
