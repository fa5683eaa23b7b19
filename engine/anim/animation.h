// Animation: the service that advances every live animator in stage 7 of the frame, in creation
// order. It walks the engine's list of live animators, so inactive ones cost nothing; one that
// wakes during the pass (an event activated it) first advances in the next frame.
#pragma once

#include <cstddef>

#include "engine/core/service.h"

namespace engine {

class Animation final : public Service {
 public:
  using Service::Service;

  void AdvanceAnimation(float dt) override;
  // Live animators, for the debug overlay.
  size_t animatorCount() const;
};

}  // namespace engine
