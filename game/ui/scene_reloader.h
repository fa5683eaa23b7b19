// SceneReloader: a bindable way to load the level again (the next-level and retry events). The
// reload happens at the end of the frame; several requests in one frame give one reload, and
// the stored progress stays.
#pragma once

#include "engine/core/component.h"

namespace game {

class SceneReloader : public engine::Component {
 public:
  void ReloadScene();

  FL_COMPONENT(SceneReloader, engine::Component, FL_FIELDS(), FL_OPS(ReloadScene))
};

}  // namespace game
