// PlayerTriggerController: the shared instance, the stacking and unloading ticks and their
// timers, the capacity label and the activation of the hired helpers.
#include "game/player/player_trigger_controller.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/media/haptics.h"
#include "engine/tween/transform_tweens.h"
#include "game/foundation/progress_keys.h"
#include "game/foundation/shared_instance.h"
#include "game/player/carry_tweens.h"

namespace game {
namespace {

constexpr float kTickSeconds = 0.2f;  // stacking and unloading: at once, then every 0.2 s

// A new item appears under the area point here and slides along its local Z to kSlideEndZ.
constexpr engine::Vec3 kSlideStart{0, 0.24f, -2.54f};
constexpr float kSlideEndZ = 1;
constexpr float kSlideSeconds = 0.1f;

constexpr float kLandingStep = 0.2f;  // height of one item in the column
constexpr float kLandingJumpPower = 1;
constexpr float kLandingSeconds = 0.5f;

constexpr float kPileJumpPower = 20;
constexpr float kPileJumpSeconds = 0.3f;
constexpr engine::Vec3 kPileEuler{90, 0, 0};  // items lie flat on the pile

// The label floats beside the character at a fixed world height.
constexpr float kLabelOffsetX = 2.7f;
constexpr float kLabelHeight = 5.28f;

}  // namespace

PlayerTriggerController* PlayerTriggerController::Instance() {
  return SharedInstance<PlayerTriggerController>::Get();
}

void PlayerTriggerController::Awake() {
  SharedInstance<PlayerTriggerController>::Claim(*this);
}

void PlayerTriggerController::Start() {
  const int hired = keys::Get(engine().prefs(), keys::kHelperPiece);
  for (int i = 0; i < hired; ++i)
    if (engine::Transform* helper = mainhelper ? mainhelper->GetChild(i) : nullptr)
      helper->gameObject().SetActive(true);
}

void PlayerTriggerController::Update() {
  if (!maxText) return;
  const engine::Vec3 at = transform().position();
  maxText->SetPosition({at.x + kLabelOffsetX, kLabelHeight, at.z});
}

void PlayerTriggerController::WoodStackControl() {
  InvokeRepeating("WoodStackStart", 0, kTickSeconds);
}
void PlayerTriggerController::WoodStackStart() {
  StackTick(CarryItem::Wood);
}
void PlayerTriggerController::WoodStackStop() {
  CancelInvoke("WoodStackStart");
}
void PlayerTriggerController::IronStackControl() {
  InvokeRepeating("IronStackStart", 0, kTickSeconds);
}
void PlayerTriggerController::IronStackStart() {
  StackTick(CarryItem::Iron);
}
void PlayerTriggerController::IronStackStop() {
  CancelInvoke("IronStackStart");
}
void PlayerTriggerController::DiamondStackControl() {
  InvokeRepeating("DiamondStackStart", 0, kTickSeconds);
}
void PlayerTriggerController::DiamondStackStart() {
  StackTick(CarryItem::Diamond);
}
void PlayerTriggerController::DiamondStackStop() {
  CancelInvoke("DiamondStackStart");
}

void PlayerTriggerController::WoodUnloadingControl() {
  InvokeRepeating("WoodUnloadingStart", 0, kTickSeconds);
}
void PlayerTriggerController::WoodUnloadingStart() {
  UnloadTick();
}
void PlayerTriggerController::WoodUnloadingStop() {
  CancelInvoke("WoodUnloadingStart");
}
void PlayerTriggerController::IronUnloadingControl() {
  InvokeRepeating("IronUnloadingStart", 0, kTickSeconds);
}
void PlayerTriggerController::IronUnloadingStart() {
  UnloadTick();
}
void PlayerTriggerController::IronUnloadingStop() {
  CancelInvoke("IronUnloadingStart");
}
void PlayerTriggerController::DiamondUnloadingControl() {
  InvokeRepeating("DiamondUnloadingStart", 0, kTickSeconds);
}
void PlayerTriggerController::DiamondUnloadingStart() {
  UnloadTick();
}
void PlayerTriggerController::DiamondUnloadingStop() {
  CancelInvoke("DiamondUnloadingStart");
}

void PlayerTriggerController::LevelStarded() {
  engine::Log::Info("a");
}

// The capacity is read anew each tick, so an upgrade bought meanwhile counts at the next one;
// an absent key (a scene without the start-up writer of the defaults) reads its default 4.
// An item counts in StackList from here, while StackCount counts it only once it has slid out.
void PlayerTriggerController::StackTick(CarryItem kind) {
  const int capacity = keys::GetOrDefault(engine().prefs(), keys::kPlayerCapacity);
  if (static_cast<int>(StackList.size()) >= capacity) {
    SetLabelActive(true);
    return;
  }
  // A used-up row that may not grow hands out nothing: the tick then has no effect at all.
  engine::GameObject* item =
      WoodObjPooler ? WoodObjPooler->GetPooledObject(PoolRow(kind)) : nullptr;
  if (!item) return;
  engine().Get<engine::Haptics>().Light();
  StackList.emplace_back(item);
  engine::Transform& t = item->transform();
  t.SetParent(TriggerParent.get(), true);
  t.SetLocalPosition(kSlideStart);
  t.SetLocalRotation(engine::IdentityQuat());
  item->SetActive(true);
  engine::Ref<PlayerTriggerController> self(this);
  engine::Ref<engine::GameObject> slid(item);
  engine::tween::MoveLocalZ(t, kSlideEndZ, kSlideSeconds).OnComplete([self, slid] {
    if (self && slid) self->Land(*slid);
  });
}

// The landing height is taken when the slide ends, so the column's items land 0.2 apart.
void PlayerTriggerController::Land(engine::GameObject& item) {
  engine::Transform& t = item.transform();
  t.SetParent(transform().GetChild(kHolderChild), true);
  engine::tween::JumpLocal(t, {0, static_cast<float>(StackCount) * kLandingStep, 0},
                           kLandingJumpPower, 1, kLandingSeconds);
  t.SetLocalRotation(engine::IdentityQuat());
  StackCount += 1;
}

// The top item jumps onto TriggerParent, one unit further along its local Z per child.
void PlayerTriggerController::UnloadTick() {
  if (StackList.empty()) return;
  SetLabelActive(false);
  engine().Get<engine::Haptics>().Light();
  engine::GameObject* item = StackList.back().get();
  if (item) {
    engine::Transform& t = item->transform();
    SettleCarryTweens(t);
    t.SetParent(TriggerParent.get(), true);
    const int n = TriggerParent ? TriggerParent->childCount() : 0;
    engine::tween::JumpLocal(t, {0, 0, static_cast<float>(n)}, kPileJumpPower, 1, kPileJumpSeconds);
    t.SetLocalEulerAngles(kPileEuler);
  }
  StackList.pop_back();
  StackCount -= 1;
  UnStackCount += 1;
}

void PlayerTriggerController::SetLabelActive(bool active) {
  if (maxText) maxText->gameObject().SetActive(active);
}

std::string PlayerTriggerController::Validate() const {
  if (!transform().GetChild(kHolderChild))
    return "the character needs child 2, the holder of the carried column";
  if (!WoodObjPooler) return "WoodObjPooler must name the carry pool";
  return {};
}

FL_REGISTER_COMPONENT(PlayerTriggerController)

}  // namespace game
