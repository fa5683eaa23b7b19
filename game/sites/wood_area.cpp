// WoodArea: helper reception, the shared dwell timer, the latch and its release, and the
// stacking calls by area kind and visitor.
#include "game/sites/wood_area.h"

#include <optional>
#include <string_view>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/tween/transform_tweens.h"
#include "game/foundation/tags.h"
#include "game/player/carry_item.h"
#include "game/player/player_trigger_controller.h"
#include "game/workers/helper.h"

namespace game {
namespace {

constexpr float kDwellSeconds = 1;
constexpr engine::Vec3 kHelperFacing{0, 180, 0};  // a served helper turns to face the area
constexpr float kHelperTurnSeconds = 0.2f;

std::optional<CarryItem> ItemOfAreaTag(std::string_view tag) {
  if (tag == tags::kWoodArea) return CarryItem::Wood;
  if (tag == tags::kIronArea) return CarryItem::Iron;
  if (tag == tags::kDiamondArea) return CarryItem::Diamond;
  return std::nullopt;
}

// The player's controller and a helper offer the same stacking operations.
template <class Visitor>
void CallStacking(Visitor& visitor, CarryItem kind, bool start) {
  switch (kind) {
    case CarryItem::Wood:
      start ? visitor.WoodStackControl() : visitor.WoodStackStop();
      break;
    case CarryItem::Iron:
      start ? visitor.IronStackControl() : visitor.IronStackStop();
      break;
    case CarryItem::Diamond:
      start ? visitor.DiamondStackControl() : visitor.DiamondStackStop();
      break;
  }
}

template <class Visitor>
void PointAt(Visitor& visitor, engine::Transform& entryPoint) {
  visitor.TriggerPos = entryPoint.position();
  visitor.TriggerParent = &entryPoint;
}

void SetHelperIdle(engine::GameObject& helper, bool idle) {
  if (auto* anim = helper.GetComponent<engine::Animator>()) {
    anim->SetBool("Idle", idle);
    anim->SetBool("Run", !idle);
  }
}

}  // namespace

void WoodArea::Start() {
  WoodAreaAnim = GetComponent<engine::Animator>();
}

void WoodArea::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& visitor = other.gameObject();
  if (!visitor.CompareTag(tags::kHelper)) return;
  engine::tween::Rotate(visitor.transform(), kHelperFacing, kHelperTurnSeconds);
  SetHelperIdle(visitor, true);
}

void WoodArea::OnTriggerStay(engine::Collider& other) {
  engine::GameObject& visitor = other.gameObject();
  if (visitor.CompareTag(tags::kPlayer))
    PlayerStays(visitor);
  else if (visitor.CompareTag(tags::kHelper))
    HelperStays(visitor);
}

// The dwell advances before the latch tests, so a visitor waiting behind another keeps the
// shared timer running, and two visitors advance it twice per step.
//
// The player and helpers inside together take turns: the kind served last waits while the other
// kind is inside, and a player whose column is full neither takes a turn nor keeps his while a
// helper waits. A helper leaves once served, a full player may stand there for good: without
// turns such a group would wait for ever. A lone visitor, or visitors of one kind, are served
// as before.
void WoodArea::PlayerStays(engine::GameObject& player) {
  playericeride = true;
  if (!waitSecond(kDwellSeconds)) return;
  if (a || (helpericeride && (PlayerServedLast() || PlayerColumnFull()))) return;
  Latch(player);
  if (auto* controller = PlayerTriggerController::Instance())
    PointAt(*controller, *transform().GetChild(kEntryPointChild));
}

void WoodArea::HelperStays(engine::GameObject& helper) {
  helpericeride = true;
  if (a && PlayerServedLast() && PlayerColumnFull()) EndTurn();
  if (!waitSecond(kDwellSeconds)) return;
  if (a || (playericeride && !PlayerServedLast() && !PlayerColumnFull())) return;
  Latch(helper);
  if (auto* worker = helper.GetComponent<Helper>())
    PointAt(*worker, *transform().GetChild(kEntryPointChild));
}

bool WoodArea::PlayerServedLast() const {
  return temp && temp->CompareTag(tags::kPlayer);
}

bool WoodArea::PlayerColumnFull() const {
  const PlayerTriggerController* controller = PlayerTriggerController::Instance();
  return playericeride && controller && controller->ColumnFull();
}

// As the latched player's exit would: "exitTrigger" stops his stacking, and the next visitor
// needs a fresh second of dwelling.
void WoodArea::EndTurn() {
  if (WoodAreaAnim) WoodAreaAnim->SetTrigger("exitTrigger");
  a = false;
  delayTimer = 0;
  if (fillimage) fillimage->fillAmount = 0;
}

// The animation event of "onTrigger" arrives in this frame's animation stage, after the stay
// handler has pointed the visitor at the entry point.
void WoodArea::Latch(engine::GameObject& visitor) {
  a = true;
  temp = &visitor;
  if (WoodAreaAnim) WoodAreaAnim->SetTrigger("onTrigger");
}

bool WoodArea::waitSecond(float moveDelay) {
  delayTimer += engine().time().deltaTime;
  if (moveDelay <= delayTimer) return true;
  if (fillimage) fillimage->fillAmount = delayTimer * (1 / moveDelay);
  return false;
}

// Any collider leaving resets the dwell and the latch; a player or helper leaving a latched area
// (not necessarily the latched one) also stops the stacking through "exitTrigger".
void WoodArea::OnTriggerExit(engine::Collider& other) {
  engine::GameObject& visitor = other.gameObject();
  icerdeyim = false;
  delayTimer = 0;
  if (fillimage) fillimage->fillAmount = 0;
  if (a) {
    if (visitor.CompareTag(tags::kPlayer)) {
      if (WoodAreaAnim) WoodAreaAnim->SetTrigger("exitTrigger");
    } else if (visitor.CompareTag(tags::kHelper)) {
      if (WoodAreaAnim) WoodAreaAnim->SetTrigger("exitTrigger");
      SetHelperIdle(visitor, false);
    }
  }
  if (visitor.CompareTag(tags::kHelper)) helpericeride = false;
  if (visitor.CompareTag(tags::kPlayer)) playericeride = false;
  a = false;
}

void WoodArea::StackStart() {
  CallLatched(true);
}
void WoodArea::StackStop() {
  CallLatched(false);
}

void WoodArea::CallLatched(bool start) {
  const std::optional<CarryItem> kind = ItemOfAreaTag(tag());
  engine::GameObject* visitor = temp.get();
  if (!kind || !visitor) return;
  if (visitor->CompareTag(tags::kPlayer)) {
    if (auto* controller = PlayerTriggerController::Instance())
      CallStacking(*controller, *kind, start);
  } else if (visitor->CompareTag(tags::kHelper)) {
    if (auto* worker = visitor->GetComponent<Helper>()) CallStacking(*worker, *kind, start);
  }
}

std::string WoodArea::Validate() const {
  if (!transform().GetChild(kEntryPointChild))
    return "the area needs child 1, its item entry point";
  return {};
}

FL_REGISTER_COMPONENT(WoodArea)

}  // namespace game
