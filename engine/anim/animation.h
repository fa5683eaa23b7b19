// Animation: the service that advances every live animator in stage 7 of the frame, in creation
// order. Animators join when they wake up; one that wakes during the pass (an event activated
// it) first advances in the next frame.
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/service.h"

namespace engine {

class Animator;

class Animation final : public Service {
 public:
  using Service::Service;

  void Register(Animator& animator);
  void AdvanceAnimation(float dt) override;
  void SceneUnloading() override;
  // Animators known (live or not yet pruned), for the debug overlay.
  size_t animatorCount() const { return animators_.size() + joining_.size(); }

 private:
  void Join();

  std::vector<Ref<Animator>> animators_;  // by creation index
  std::vector<Ref<Animator>> joining_;
};

}  // namespace engine
