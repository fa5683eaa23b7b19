// SceneReloader: hands the request to the engine.
#include "game/ui/scene_reloader.h"

#include "engine/core/engine.h"

namespace game {

void SceneReloader::ReloadScene() {
  engine().RequestSceneReload();
}

FL_REGISTER_COMPONENT(SceneReloader)

}  // namespace game
