// Animation service: the walk over the engine's live animators.
#include "engine/anim/animation.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"

namespace engine {

void Animation::AdvanceAnimation(float dt) {
  engine().WalkLive<Animator>([dt](Animator& a) { a.Advance(dt); });
}

size_t Animation::animatorCount() const {
  return engine().LiveComponentsOfType(Animator::StaticType()).size();
}

}  // namespace engine
