// CarryStack: the slide out of the area, the landing jump onto the back and the pile jump.
#include "game/player/carry_stack.h"

#include "engine/core/math.h"
#include "engine/tween/transform_tweens.h"
#include "game/foundation/block_layout.h"
#include "game/player/carry_tweens.h"

namespace game {
namespace {

// A new item appears under the area point here and slides along its local Z to kSlideEndZ.
constexpr engine::Vec3 kSlideStart{0, 0.24f, -2.54f};
constexpr float kSlideEndZ = 1;

constexpr float kLandingJumpPower = 1;
constexpr float kLandingSeconds = 0.5f;

constexpr float kPileJumpSeconds = 0.3f;
constexpr engine::Vec3 kPileEuler{90, 0, 0};  // items lie flat on the pile
constexpr engine::Vec3 kPileStep{0, 0, 1};    // one unit further along the pile per item

}  // namespace

engine::GameObject* CarryStack::Take(CarryItem kind) const {
  return pooler_ ? pooler_->GetPooledObject(PoolRow(kind)) : nullptr;
}

engine::Tween CarryStack::StartSlide(engine::GameObject& item) {
  stackList_.emplace_back(item);
  engine::Transform& t = item.transform();
  t.SetParent(triggerParent_.get(), true);
  t.SetLocalPosition(kSlideStart);
  t.SetLocalRotation(engine::IdentityQuat());
  item.SetActive(true);
  return engine::tween::MoveLocalZ(t, kSlideEndZ, pace_.slideSeconds);
}

engine::Tween CarryStack::Land(engine::GameObject& item, engine::Transform* back, int place) {
  engine::Transform& t = item.transform();
  t.SetParent(back, true);
  engine::Tween jump =
      engine::tween::JumpLocal(t, {0, static_cast<float>(place) * pace_.landingStep, 0},
                               kLandingJumpPower, 1, kLandingSeconds);
  t.SetLocalRotation(engine::IdentityQuat());
  stackCount_ += 1;
  return jump;
}

engine::Tween CarryStack::PutTopOnPile() {
  engine::Tween jump;
  if (engine::GameObject* item = stackList_.back().get()) {
    engine::Transform& t = item->transform();
    SettleCarryTweens(t);
    t.SetParent(triggerParent_.get(), true);
    const int n = triggerParent_ ? triggerParent_->childCount() : 0;
    jump = engine::tween::JumpLocal(t, PlaceOnHeap(triggerParent_.get(), n, kPileStep),
                                    pace_.pileJumpPower, 1, kPileJumpSeconds);
    t.SetLocalEulerAngles(kPileEuler);
  }
  stackList_.pop_back();
  stackCount_ -= 1;
  unStackCount_ += 1;
  return jump;
}

}  // namespace game
