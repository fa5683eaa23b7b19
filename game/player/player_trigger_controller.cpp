// PlayerTriggerController: the shared instance, the stacking and unloading ticks and their
// timers, the capacity label and the activation of the hired helpers.
#include "game/player/player_trigger_controller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/media/haptics.h"
#include "game/foundation/progress_keys.h"
#include "game/foundation/shared_instance.h"
#include "game/player/carry_tweens.h"
#include "game/ui/sound_cue.h"

namespace game {
namespace {

constexpr float kTickSeconds = 0.2f;      // stacking and unloading: at once, then every 0.2 s
constexpr float kStackPitchStep = 0.05f;  // the landing sound rises by this much per item below

// The column on the character's back: a quick slide, items 0.2 apart, a low jump onto the pile.
constexpr CarryPace kPace{.slideSeconds = 0.1f, .landingStep = 0.2f, .pileJumpPower = 20};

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
  engine::Log::Debug("a");
}

// The capacity is read anew each tick, so an upgrade bought meanwhile counts at the next one;
// an absent key (a scene without the start-up writer of the defaults) reads its default 4.
// An item counts in StackList from here, while StackCount counts it only once it has slid out.
bool PlayerTriggerController::ColumnFull() const {
  const int capacity = keys::GetOrDefault(engine().prefs(), capacityKey_);
  return static_cast<int>(StackList.size()) >= capacity;
}

void PlayerTriggerController::StackTick(CarryItem kind) {
  if (ColumnFull()) {
    SetLabelActive(true);
    return;
  }
  // A used-up row that may not grow hands out nothing: the tick then has no effect at all.
  engine::GameObject* item = Carry().Take(kind);
  if (!item) return;
  engine().Get<engine::Haptics>().Light();
  SoundCue::Play(FeedbackSound::ResourcePickup);
  engine::Ref<PlayerTriggerController> self(this);
  Carry().SlideOut(*item, [self](engine::GameObject& slid) {
    if (self) self->Land(slid);
  });
}

// The landing height is taken when the slide ends, so the column's items land 0.2 apart.
// The landing sounds higher the taller the column grows.
void PlayerTriggerController::Land(engine::GameObject& item) {
  const float pitch = 1 + kStackPitchStep * static_cast<float>(std::min(StackCount, 12));
  Carry().Land(item, transform().GetChild(kHolderChild), StackCount).OnComplete([pitch] {
    SoundCue::Play(FeedbackSound::Stack, pitch);
  });
}

void PlayerTriggerController::PutOnBack(CarryItem kind) {
  engine::GameObject* item = Carry().Take(kind);
  if (!item) return;
  StackList.emplace_back(*item);
  item->SetActive(true);
  // Without the landing's sound: a column put back at start lands silently, all at once.
  Carry().Land(*item, transform().GetChild(kHolderChild), StackCount);
  SettleCarryTweens(item->transform());
}

// The top item jumps onto TriggerParent, one unit further along its local Z per child.
void PlayerTriggerController::UnloadTick() {
  if (StackList.empty()) return;
  SetLabelActive(false);
  engine().Get<engine::Haptics>().Light();
  Carry().PutTopOnPile().OnComplete([] { SoundCue::Play(FeedbackSound::Unload); });
}

CarryStack PlayerTriggerController::Carry() {
  return {kPace, WoodObjPooler, TriggerParent, StackList, StackCount, UnStackCount};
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
