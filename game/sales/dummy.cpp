// Dummy: the wiring and element list before the first frame, and the earning of a displayed
// dummy. The completion sequence is in dummy_complete.cpp.
#include "game/sales/dummy.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "game/foundation/balance.h"
#include "game/sales/dummy_area.h"
#include "game/sales/dummy_hierarchy.h"
#include "game/sales/earning.h"

namespace game {
namespace {

constexpr engine::Vec3 kLabelStart{0, 1.418f, 0};  // a displayed dummy's label, each pulse

engine::GameObject* ChildObject(const engine::Transform* parent, int index) {
  engine::Transform* child = parent ? parent->GetChild(index) : nullptr;
  return child ? &child->gameObject() : nullptr;
}

engine::Transform* TransformOf(const engine::Ref<engine::GameObject>& object) {
  return object ? &object->transform() : nullptr;
}

}  // namespace

// Holder = the dummy's parent; dummy area = the holder's parent; line root = the area's parent.
void Dummy::Start() {
  engine::Transform* holder = transform().parent();
  if (!holder) return;
  money = ChildObject(holder, hierarchy::kHolderBigMoney);
  moneytek = ChildObject(holder, hierarchy::kHolderSingleMoney);
  engine::Transform* area = holder->parent();
  dummyAreaScript = area ? area->gameObject().GetComponent<DummyArea>() : nullptr;
  dummyanimator = holder->gameObject().GetComponent<engine::Animator>();
  engine::Transform* line = area ? area->parent() : nullptr;
  dummytarget1 = line ? line->GetChild(hierarchy::kFirstWalkTarget) : nullptr;
  dummytarget2 = line ? line->GetChild(hierarchy::kFirstWalkTarget + 1) : nullptr;
  dummytarget3 = line ? line->GetChild(hierarchy::kFirstWalkTarget + 2) : nullptr;
  if (DummyArea* a = dummyAreaScript.get()) {
    showplat1 = TransformOf(a->showplat1);
    showplat2 = TransformOf(a->showplat2);
    showplat3 = TransformOf(a->showplat3);
  }
  ListElements();
}

// The tutorial dummy has a single slot, however many body parts it has.
void Dummy::ListElements() {
  const int parts =
      IsTutorialDummy() ? std::min(1, transform().childCount()) : transform().childCount();
  DummyElements.reserve(DummyElements.size() + static_cast<size_t>(std::max(parts, 0)));
  for (int i = 0; i < parts; ++i)
    if (engine::Transform* slot = transform().GetChild(i)->GetChild(hierarchy::kBodyPartSlot))
      DummyElements.emplace_back(slot);
}

bool Dummy::IsTutorialDummy() const {
  return gameObject().CompareTag(hierarchy::kTutorialDummyTag);
}

void Dummy::Update() {
  if (finish) EarnMoneyStop();
}

void Dummy::EarnMoneyControl() {
  const float period = balance::Float(engine(), balance::kEarningPeriod);
  InvokeRepeating("EarnMoneyStart", period, period);
}

// The pile is the single money area of the platform that the completion sequence chose.
void Dummy::EarnMoneyStart() {
  engine::Transform* root = TargetShowPlat ? TargetShowPlat->parent() : nullptr;
  singlemoneyarea = root ? root->GetChild(hierarchy::kRootSingleMoneyArea) : nullptr;
  if (!singlemoneyarea || !moneytek) return;
  const int amount =
      IsTutorialDummy() ? balance::Int(engine(), balance::kFixedPulse) : dummyelementworth;
  earning::DropSinglePickup(*moneytek, *singlemoneyarea, amount, dummyworthtext.get());
  if (engine::Text* label = dummyworthtext.get()) {
    label->transform().SetLocalPosition(kLabelStart);  // each pulse rises from the same start
    earning::RiseLabel(*this, *label);
  }
}

void Dummy::EarnMoneyStop() {
  dummyworthtext = nullptr;
  CancelInvoke("EarnMoneyStart");
}

FL_REGISTER_COMPONENT(Dummy)

}  // namespace game
