/*
 * Finds an object's first component that implements DummyWelder by dynamic cast, whatever its
 * concrete class.
 */
#include "game/sales/dummy_welder.h"

#include "engine/core/engine.h"

namespace game {

DummyWelder* FindDummyWelder(const engine::GameObject& object) {
  for (engine::Component* c : object.components())
    if (auto* welder = dynamic_cast<DummyWelder*>(c)) return welder;
  return nullptr;
}

}  // namespace game
