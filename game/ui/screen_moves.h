// The four moves the screens are written in, on top of UIAnimationManager: fly in from a point,
// leave to a point, grow to the designed size and shrink away. Times and delays in seconds.
#pragma once

#include "engine/core/transform.h"
#include "game/ui/ui_animation_manager.h"

namespace game::screen {

// Jumps to `from`'s local position and flies back to where the element was designed to be.
inline void FlyIn(UIAnimationManager& ui, engine::Transform& element, engine::Transform& from,
                  float time, float delay, engine::Ease ease) {
  ui.Move(element, element.localPosition(), time, delay, false, ease, from.localPosition());
}

inline void LeaveTo(UIAnimationManager& ui, engine::Transform& element, engine::Transform& to,
                    float time, float delay, engine::Ease ease) {
  ui.Move(element, to, time, delay, false, ease);
}

// From 0 to the scale x read now, so an element designed at another size than 1 keeps it.
inline void Grow(UIAnimationManager& ui, engine::Transform& element, float time, float delay,
                 engine::Ease ease, bool activeOnComplete) {
  ui.Scale(element, 0, element.localScale().x, time, ease, delay, false, activeOnComplete);
}

inline void Shrink(UIAnimationManager& ui, engine::Transform& element, float time, float delay,
                   engine::Ease ease, bool activeOnComplete) {
  ui.Scale(element, element.localScale().x, 0, time, ease, delay, false, activeOnComplete);
}

}  // namespace game::screen
