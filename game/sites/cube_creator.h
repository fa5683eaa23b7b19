// CubeCreator: grows a row of cube copies, one per physics step for every collider that stays
// in its trigger volume, each one unit further along the creator's negative local Z.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace game {

class CubeCreator : public engine::Component {
 public:
  engine::Ref<engine::GameObject> cube;                // the template of new cubes
  std::vector<engine::Ref<engine::GameObject>> cubes;  // the row, seeded in the scene

  void OnTriggerStay(engine::Collider& other) override;

  FL_COMPONENT(CubeCreator, engine::Component, FL_FIELDS(cube, cubes), FL_OPS())
};

}  // namespace game
