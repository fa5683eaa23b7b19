// Dedector: the catcher's trigger contact.
#include "game/production/dedector.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/foundation/item_kinds.h"

namespace game {

// A catcher that still holds what it caught last ignores further items.
void Dedector::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag(items::kWood) && transform().childCount() == 0)
    isCatched = true;
}

FL_REGISTER_COMPONENT(Dedector)

}  // namespace game
