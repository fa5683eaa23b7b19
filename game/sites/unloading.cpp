// Unloading: starting and stopping the visitor's unloading onto the area's transform. The wood
// form of the unloading operations serves every item kind.
#include "game/sites/unloading.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/tween/transform_tweens.h"
#include "game/foundation/tags.h"
#include "game/player/player_trigger_controller.h"
#include "game/workers/helper.h"

namespace game {
namespace {

constexpr engine::Vec3 kHelperFacing{0, 0, 0};  // an unloading helper faces world +Z
constexpr float kHelperTurnSeconds = 0.1f;

// One template serves both visitor kinds, since the player's controller and Helper each have
// TriggerParent and TriggerPos.
template <class Visitor>
void PointAt(Visitor& visitor, engine::Transform& pile) {
  visitor.TriggerParent = &pile;
  visitor.TriggerPos = pile.position();
}

}  // namespace

// Visitors with neither tag are ignored. The player is reached through the shared controller, a
// helper through the component on its own object. The area flag is set even when that lookup
// yields null.
void Unloading::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& visitor = other.gameObject();
  if (visitor.CompareTag(tags::kPlayer)) {
    if (auto* controller = PlayerTriggerController::Instance()) {
      // The target is set before the unloading call, so that the operation starts with this pile
      // and not one left from an earlier area.
      PointAt(*controller, transform());
      controller->WoodUnloadingControl();
    }
    playerInArea = true;
  } else if (visitor.CompareTag(tags::kHelper)) {
    // The 0.1 s turn does not delay unloading, which is started in this same call.
    engine::tween::Rotate(visitor.transform(), kHelperFacing, kHelperTurnSeconds);
    if (auto* worker = visitor.GetComponent<Helper>()) {
      PointAt(*worker, transform());
      worker->WoodUnloadingControl();
    }
    helperInArea = true;
  }
}

// Only the unloading is stopped; TriggerParent and TriggerPos are not reset here.
void Unloading::OnTriggerExit(engine::Collider& other) {
  engine::GameObject& visitor = other.gameObject();
  if (visitor.CompareTag(tags::kPlayer)) {
    if (auto* controller = PlayerTriggerController::Instance()) controller->WoodUnloadingStop();
    playerInArea = false;
  } else if (visitor.CompareTag(tags::kHelper)) {
    if (auto* worker = visitor.GetComponent<Helper>()) worker->WoodUnloadingStop();
    helperInArea = false;
  }
}

FL_REGISTER_COMPONENT(Unloading)

}  // namespace game
