// Tween: the handle that starting a tween returns. It sets the tween's options in a fluent chain
// and answers whether the tween still runs; it is safe to keep and query after the tween ended.
//
//   tweens.MoveLocal(transform, {0, 2, 0}, 0.5f)
//       .SetEase(Ease::OutBack)
//       .SetDelay(0.1f)
//       .OnComplete([this] { Land(); });
#pragma once

#include <cstdint>

#include "engine/core/reflection.h"
#include "engine/tween/ease.h"
#include "engine/tween/inline_function.h"

namespace engine {

class TweenService;

// Slot + generation in the service's pool; a default id names no tween.
struct TweenId {
  uint32_t slot = 0;
  uint32_t generation = 0;
  friend bool operator==(const TweenId&, const TweenId&) = default;
};

// Yoyo plays every second repetition backwards; Restart starts each one from the start value.
enum class LoopType { Restart, Yoyo };
FL_ENUM(LoopType, Restart, Yoyo)

// Shortest turns along the smaller arc between two rotations; Euler interpolates the three Euler
// angles (degrees, unwrapped), so (0, 0, 0) to (0, 0, 180) passes (0, 0, 90), and 0 to 360 turns.
enum class RotateMode { Shortest, Euler };
FL_ENUM(RotateMode, Shortest, Euler)

inline constexpr int kInfiniteLoops = -1;

// Completion callbacks of up to this many bytes of captured state are stored without allocation.
using TweenCallback = InlineFunction<void(), 48>;

// Valid to keep and query for the engine's lifetime (it points to the engine's TweenService).
class Tween {
 public:
  Tween() = default;
  Tween(TweenService* service, TweenId id) : service_(service), id_(id) {}

  // Options are read as the tween advances: set them in the statement that starts the tween
  // (a delay set after its first advance, or relative after it read its start, is ignored). An
  // ended tween ignores them all.
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  Tween& SetEase(Ease ease, float param);  // Back's overshoot, Flash's count
  // `loops` whole runs (1 = once, at most 32767), or kInfiniteLoops; other counts are errors.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // End value = the start value (read at the first advance) + the given end.
  Tween& SetRelative(bool relative = true);
  // Runs once, in the tween stage (or inside Kill with complete), after the end value is
  // written. Not run when the tween is killed without completing or its target is destroyed.
  Tween& OnComplete(TweenCallback callback);

  // Running (including its delay). False once it completed, was killed or lost its target.
  bool IsActive() const;
  // Ended by completing (naturally or through a kill with complete). The answer is kept until
  // the pool reuses the tween's slot, which it does as late as it can.
  bool IsComplete() const;
  void Kill(bool complete = false);

  TweenId id() const { return id_; }
  TweenService* service() const { return service_; }

 private:
  TweenService* service_ = nullptr;
  TweenId id_{};
};

}  // namespace engine
