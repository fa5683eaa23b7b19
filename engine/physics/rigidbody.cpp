// Rigidbody registration and checks; the simulation itself is the PhysicsWorld's.
#include "engine/physics/rigidbody.h"

namespace engine {

FL_REGISTER_COMPONENT(Rigidbody)

std::string Rigidbody::Validate() const {
  if (!(mass > 0)) return "Rigidbody.mass must be greater than 0";
  return {};
}

}  // namespace engine
