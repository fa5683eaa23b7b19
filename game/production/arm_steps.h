// The steps that the cutting arm and the welding arm share, written once: ChangeState and its
// event, getTarget, the reach path and the end of the return to rest. `Arm` is ArmController or
// WeldingArmController; each keeps its own paths, timings and state-machine rows.
#pragma once

#include <array>
#include <cstddef>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"
#include "game/production/arm_state.h"

namespace game::arm {

// ChangeState: sets armState and invokes StateChangeEvent, unless the state is already `state`.
template <class Arm>
void ChangeState(Arm& a, ArmState state) {
  if (state == a.armState) return;
  a.armState = state;
  for (const auto& callback : a.StateChangeEvent) callback();
}

// getTarget: the last child of Stock; null when it has none.
template <class Arm>
engine::Transform* LastOfStock(const Arm& a) {
  if (!a.Stock || a.Stock->childCount() == 0) return nullptr;
  return a.Stock->GetChild(a.Stock->childCount() - 1);
}

// createArmPath: [RigTarget, currentObj] in world positions; without a current item the path
// stays where RigTarget is.
template <class Arm>
std::array<engine::Vec3, 2> ReachPath(const Arm& a) {
  const engine::Vec3 from = a.RigTarget->position();
  return {from, a.currentObj ? a.currentObj->position() : from};
}

// MovingToIdle's tween: RigTarget along `path` over `seconds`; when it completes the head gets
// "Idle" and the arm is Idle again (unless the arm is gone by then).
template <class Arm, std::size_t N>
void ReturnToRest(Arm& a, const std::array<engine::Vec3, N>& path, float seconds) {
  const engine::Ref<Arm> self(&a);
  engine::tween::Path(*a.RigTarget, path, seconds).OnComplete([self] {
    if (!self) return;
    self->armHeadAnimator->SetTrigger("Idle");
    self->armState = ArmState::Idle;
  });
}

}  // namespace game::arm
