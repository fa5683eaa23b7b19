// CanvasSceneExit: the filling-tile exit overlay. It fills the white tiles, then the green ones,
// shows the start and in-game screens and fires the next-level or retry event. The win and
// lose screens leave through the one found under the UI service's ExitCanvas.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"
#include "engine/ui/image.h"

namespace game {

class CanvasSceneExit : public engine::Component {
 public:
  // Empty (fill 0) until the exit fills them; the parents are expected active under ExitCanvas.
  std::vector<engine::Ref<engine::Image>> white;
  engine::Ref<engine::GameObject> whiteParent;
  std::vector<engine::Ref<engine::Image>> green;
  engine::Ref<engine::GameObject> greenParent;

  // Starts one exit sequence; two calls run two side by side and fire the event twice.
  void ExitAnimation(bool fail);

  FL_COMPONENT(CanvasSceneExit, engine::Component,
               FL_FIELDS(white, whiteParent, green, greenParent), FL_OPS(ExitAnimation))

 private:
  engine::Sequence Animation(bool fail);
};

// Activates the UI service's ExitCanvas and starts the exit of the first active CanvasSceneExit
// in its branch (the win and lose screens' way out). Nothing happens when there is none.
void StartExitCanvas(bool fail);

}  // namespace game
