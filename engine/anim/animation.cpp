// Animation service: keeps the animator list in creation order and never changes it mid-pass.
#include "engine/anim/animation.h"

#include <algorithm>

#include "engine/anim/animator.h"

namespace engine {

void Animation::Register(Animator& animator) {
  joining_.emplace_back(&animator);
}

void Animation::Join() {
  std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
  if (joining_.empty()) return;
  // Each newcomer goes in at its place by creation order (the end, nearly always): a sort of the
  // whole list would ask for a scratch buffer every time an animator joins.
  const auto earlier = [](const Ref<Animator>& a, const Ref<Animator>& b) {
    return a->creationIndex() < b->creationIndex();
  };
  for (const Ref<Animator>& a : joining_)
    if (a) animators_.insert(std::upper_bound(animators_.begin(), animators_.end(), a, earlier), a);
  joining_.clear();
}

void Animation::AdvanceAnimation(float dt) {
  Join();
  // Indexes, not iterators: events may register animators (into joining_) during the pass.
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i].get();
    if (a && a->isActiveAndEnabled() && !a->destroyPending()) a->Advance(dt);
  }
}

void Animation::SceneUnloading() {
  animators_.clear();
  joining_.clear();
}

}  // namespace engine
