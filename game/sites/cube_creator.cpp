// CubeCreator: one copy of the cube per stay, placed after the last cube of the row.
#include "game/sites/cube_creator.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace game {

// No tag test. The copy's local x and y are the creator's world x and y (as the row was laid
// out); its local z is one below the last cube's. An empty row (or one whose last cube is gone)
// starts at local z 0.
void CubeCreator::OnTriggerStay(engine::Collider&) {
  if (!cube) return;
  const engine::Vec3 at = transform().position();
  engine::GameObject& copy = engine().Instantiate(*cube, at, engine::IdentityQuat());
  copy.transform().SetParent(&transform(), true);
  const engine::GameObject* last = cubes.empty() ? nullptr : cubes.back().get();
  const float z = last ? last->transform().localPosition().z - 1 : 0;
  copy.transform().SetLocalPosition({at.x, at.y, z});
  cubes.emplace_back(&copy);
}

FL_REGISTER_COMPONENT(CubeCreator)

}  // namespace game
