// Doors: the doorway's stay and exit handlers.
#include "game/sites/doors.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/foundation/tags.h"

namespace game {

void Doors::Start() {
  dooranimator = GetComponent<engine::Animator>();
}

// Repeated on every physics step while the player stays.
void Doors::OnTriggerStay(engine::Collider& other) {
  if (other.gameObject().CompareTag(tags::kPlayer)) SetInRoom(true);
}

void Doors::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().CompareTag(tags::kPlayer)) SetInRoom(false);
}

void Doors::SetInRoom(bool value) {
  inRoom = value;
  if (dooranimator) dooranimator->SetBool("inRoom", value);
}

FL_REGISTER_COMPONENT(Doors)

}  // namespace game
