// Dummy::DummyComplete: the completion sequence of a finished dummy (steps 0 to 7): room for
// the next dummy, getting up, the choice of a show platform, the walk there and taking its
// place, with the big money pickup for the dummy it replaces or for itself.
#include <algorithm>
#include <array>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/transform_tweens.h"
#include "game/foundation/progress_keys.h"
#include "game/player/money.h"
#include "game/sales/default_dummy.h"
#include "game/sales/dummy.h"
#include "game/sales/dummy_area.h"
#include "game/sales/dummy_hierarchy.h"
#include "game/sales/dummy_walk.h"

namespace game {
namespace {

constexpr float kPauseSeconds = 15;  // after the last slot, before the next dummy is created
constexpr float kGetUpZ = 1.37f;     // the holder's local Z once it has made room
constexpr float kGetUpSeconds = 2;
constexpr float kStandSeconds = 2;
constexpr float kWalkWaitSeconds = 4;

// The big money pickup's scale pulse: larger in the mirrored layout.
constexpr engine::Vec3 kMirroredPulse{0.2f, 2, 0.2f};
constexpr engine::Vec3 kNormalPulse{0.1f, 1, 0.1f};
constexpr float kPulseUpSeconds = 0.2f;
constexpr float kPulseDownSeconds = 0.1f;

// The tutorial dummy on an empty platform in the normal layout.
constexpr int kTutorialBigMoney = 500;
constexpr int kTutorialWorthAfter = 160;

void SetChildActive(engine::Transform& parent, int index, bool active) {
  if (engine::Transform* child = parent.GetChild(index)) child->gameObject().SetActive(active);
}

engine::Vec3 StepUpPoint(const engine::Transform& root, bool mirrored) {
  return root.position() + engine::Vec3(walk::StepUpX(mirrored), walk::kStepUpY, 0);
}

}  // namespace

// Every wait is one of the sequence's; the holder (this dummy's parent) is what moves.
engine::Sequence Dummy::DummyComplete() {
  co_await engine::WaitSeconds(kPauseSeconds);

  engine::Transform* holder = transform().parent();
  if (!holder) co_return;
  if (DummyArea* area = dummyAreaScript.get()) area->DummyCreate();
  SetChildActive(*holder, hierarchy::kHolderEffect, true);
  engine::tween::MoveLocalZ(*holder, kGetUpZ, kGetUpSeconds);
  co_await engine::WaitSeconds(kGetUpSeconds);

  Trigger("Ayak");
  SetChildActive(*holder, hierarchy::kHolderEffect, false);
  co_await engine::WaitSeconds(kStandSeconds);

  if (!ChoosePlatform()) {
    engine::Log::Error(
        "Dummy " + gameObject().path() +
        ": no show platform root is active, so the finished dummy stays where it stands");
    co_return;
  }
  const bool mirrored = dummytarget1 && dummytarget1->CompareTag(hierarchy::kMirroredLayoutTag);
  Trigger("Walk2");
  WalkToTarget(mirrored);
  co_await engine::WaitSeconds(kWalkWaitSeconds);

  engine::Transform& root = *TargetShowPlat->parent();
  Trigger(mirrored ? "WalkTers" : "Walk");
  engine::tween::Move(*holder, StepUpPoint(root, mirrored), walk::kStepUpSeconds)
      .SetEase(engine::Ease::Linear);
  co_await engine::WaitSeconds(walk::kStepUpSeconds);

  if (mirrored)
    TakePlaceMirrored();
  else
    TakePlaceNormal();
}

// Step 3, items 1 to 3: the open slots are those whose root is active; the first empty one is
// taken, else a random one, whose dummy will be replaced. False when no root is active.
bool Dummy::ChoosePlatform() {
  const std::array<engine::Transform*, 3> slots{showplat1.get(), showplat2.get(), showplat3.get()};
  showplats.reserve(showplats.size() + slots.size());
  for (engine::Transform* slot : slots)
    if (slot && slot->parent() && slot->parent()->gameObject().activeSelf())
      showplats.emplace_back(slot);
  if (showplats.empty()) return false;
  const auto empty = std::find_if(showplats.begin(), showplats.end(),
                                  [](const auto& slot) { return slot->childCount() == 0; });
  TargetShowPlat = empty != showplats.end()
                       ? *empty
                       : showplats[engine().random().Range(0, static_cast<int>(showplats.size()))];
  const std::array<engine::Transform*, 3> targets{dummytarget1.get(), dummytarget2.get(),
                                                  dummytarget3.get()};
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i] != TargetShowPlat.get()) continue;
    TargetDummy = targets[i];
    engine::PrefStore& prefs = engine().prefs();
    keys::Set(prefs, keys::kShowPlats[i], keys::Get(prefs, keys::kShowPlats[i]) + 1);
    break;
  }
  return true;
}

// Step 3, item 6: a linear walk whose length follows the layout and the root's tag; a root of
// another tag gives no walk.
void Dummy::WalkToTarget(bool mirrored) {
  engine::Transform* holder = transform().parent();
  const std::optional<float> seconds =
      walk::WalkSeconds(mirrored, TargetShowPlat->parent()->gameObject().tag);
  if (!holder || !TargetDummy || !seconds) return;
  const engine::Ref<engine::Animator> animator = dummyanimator;
  const char* arrival = walk::ArrivalTrigger(mirrored);
  engine::tween::Move(*holder, TargetDummy->position(), *seconds)
      .SetEase(engine::Ease::Linear)
      .OnComplete([animator, arrival] {
        if (animator) animator->SetTrigger(arrival);
      });
}

// Step 5: an earlier dummy is paid out at its own worth; an empty slot pays this dummy's worth
// and retires the platform's default dummy.
void Dummy::TakePlaceMirrored() {
  engine::Transform& root = *TargetShowPlat->parent();
  if (TargetShowPlat->childCount() > 0) {
    const Replaced earlier = ReplaceEarlier();
    PlaceBigMoney(earlier.position, kMirroredPulse, earlier.worth, root);
  } else {
    PlaceBigMoney(TargetShowPlat->position(), kMirroredPulse, dummyworth, root);
    StopDefaultDummy(root);
  }
  Display(root, "ShowTers");
}

// Step 7: the big money pays this dummy's worth, also when it replaces one; the tutorial dummy
// on an empty slot pays a fixed 500, takes a worth of 160 and leaves the default dummy earning.
void Dummy::TakePlaceNormal() {
  engine::Transform& root = *TargetShowPlat->parent();
  if (TargetShowPlat->childCount() > 0) {
    const Replaced earlier = ReplaceEarlier();
    PlaceBigMoney(earlier.position, kNormalPulse, dummyworth, root);
  } else if (IsTutorialDummy()) {
    PlaceBigMoney(TargetShowPlat->position(), kNormalPulse, kTutorialBigMoney, root);
    dummyworth = kTutorialWorthAfter;
  } else {
    PlaceBigMoney(TargetShowPlat->position(), kNormalPulse, dummyworth, root);
    StopDefaultDummy(root);
  }
  Display(root, "Show");
}

// The earlier dummy stops earning and its holder leaves the slot, deactivated at once and
// destroyed at the end of the frame: a sale every few seconds would otherwise keep every dummy
// ever sold in the scene.
Dummy::Replaced Dummy::ReplaceEarlier() {
  engine::Transform& earlierHolder = *TargetShowPlat->GetChild(0);
  engine::Transform* object = earlierHolder.GetChild(hierarchy::kHolderDummy);
  Dummy* earlier = object ? object->gameObject().GetComponent<Dummy>() : nullptr;
  if (earlier) earlier->EarnMoneyStop();
  earlierHolder.SetParent(nullptr, true);
  earlierHolder.gameObject().SetActive(false);
  const Replaced replaced{earlierHolder.position(), earlier ? earlier->dummyworth : 0};
  engine().Destroy(earlierHolder.gameObject());
  return replaced;
}

// A copy of the big money template at `at` with its scale pulse, on the root's big money area.
void Dummy::PlaceBigMoney(engine::Vec3 at, engine::Vec3 pulse, int worth, engine::Transform& root) {
  if (!money) return;
  engine::GameObject& big = engine().Instantiate(*money, at, engine::IdentityQuat());
  engine::Transform& t = big.transform();
  const engine::Vec3 s = t.localScale();
  const engine::Ref<engine::Transform> pulsed(&t);
  engine::tween::Scale(t, s + pulse, kPulseUpSeconds).OnComplete([pulsed, s] {
    if (pulsed) engine::tween::Scale(*pulsed, s, kPulseDownSeconds);
  });
  if (Money* m = big.GetComponent<Money>()) m->money = worth;
  t.SetParent(nullptr, true);
  big.SetActive(true);
  bigmoneyarea = root.GetChild(hierarchy::kRootBigMoneyArea);
  if (!bigmoneyarea) return;
  t.SetParent(bigmoneyarea.get(), true);
  t.SetLocalPosition({0, 0, 0});
}

void Dummy::StopDefaultDummy(engine::Transform& root) {
  engine::Transform* child = root.GetChild(hierarchy::kRootDefaultDummy);
  if (!child) return;
  if (DefaultDummy* standIn = child->gameObject().GetComponent<DefaultDummy>())
    standIn->EarnMoneyStop();
  child->gameObject().SetActive(false);
}

// The holder becomes the slot's child: from now on the platform shows this dummy.
void Dummy::Display(engine::Transform& root, const char* showTrigger) {
  if (engine::Transform* holder = transform().parent())
    holder->SetParent(TargetShowPlat.get(), true);
  Trigger(showTrigger);
  engine::Transform* label = root.GetChild(hierarchy::kRootWorthText);
  dummyworthtext = label ? label->gameObject().GetComponent<engine::Text>() : nullptr;
  EarnMoneyControl();
}

void Dummy::Trigger(const char* name) {
  if (dummyanimator) dummyanimator->SetTrigger(name);
}

}  // namespace game
