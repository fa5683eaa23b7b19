// Waiting for a tween from a timed sequence:
//
//   co_await engine::WaitForCompletion(tweens.MoveLocal(arm, reach, 0.4f));
//
// Resumes at the first sequence stage (stage 6) after the tween ended, whether it completed, was
// killed or lost its target; that is the frame after its completion, since tweens advance in
// stage 8. A tween that is not running (or a default Tween) resumes at the next frame.
#pragma once

#include "engine/core/sequence.h"
#include "engine/tween/tween.h"

namespace engine {

inline WaitUntil WaitForCompletion(Tween tween) {
  return WaitUntil([tween] { return !tween.IsActive(); });
}

}  // namespace engine
