// UpgradeRowFeedback and WalkOutHint: colours and alphas set every frame from what is shown.
#include "game/ui/upgrade_row_feedback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/floating_joystick.h"

namespace game {
namespace {

constexpr float kStandOut = 1.25f;  // brightness of an affordable row
constexpr float kBreath = 0.08f;    // and how much it breathes
constexpr float kBreathHz = 1.2f;

// Linear in all four channels: t = 0 gives a, t = 1 gives b. t is not clamped here.
engine::Color Mix(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace

// The colour is read once, and each frame is computed from it rather than from the colour on show,
// so the brightening cannot build up.
void UpgradeRowFeedback::Start() {
  if (auto* image = GetComponent<engine::Image>()) base_ = image->color;
  started_ = true;
}

void UpgradeRowFeedback::LateUpdate() {
  auto* image = GetComponent<engine::Image>();
  if (!image || !started_) return;
  const double now = engine().time().frameTime;
  // A row without an overlay counts as not affordable.
  const bool affordable = disabled && !disabled->activeSelf();
  if (const engine::Text* label = price.get()) {
    // The first text seen only fills lastPrice_, so opening the panel does not flash. After that a
    // changed text starts the flash whatever the overlay shows.
    if (!lastPrice_.empty() && label->text != lastPrice_) flashStart_ = now;
    lastPrice_ = label->text;
  }
  engine::Color colour = base_;
  if (affordable) {
    const float breath =
        1 + kBreath * std::sin(static_cast<float>(now) * 2 * 3.14159265f * kBreathHz);
    // k swings between 1.15 and 1.35, 1.2 times a second. A channel of 0.6 moves between 0.69 and
    // 0.81; one of 0.8 would reach 1.08 and is capped at 1.
    const float k = kStandOut * breath;
    colour = {std::min(1.0f, base_.r * k), std::min(1.0f, base_.g * k), std::min(1.0f, base_.b * k),
              base_.a};
  }
  // 0 is pure white and 1 the row's normal colour, so 0.175 s into the default 0.35 s it is half
  // white. The initial flashStart_ lies so far back that no flash shows.
  const float flash = static_cast<float>(now - flashStart_) / flashSeconds;
  if (flash >= 0 && flash < 1) colour = Mix({1, 1, 1, base_.a}, colour, flash);
  image->color = colour;
}

// Each opening starts invisible, whatever alpha the last one ended with.
void WalkOutHint::OnEnable() {
  if (auto* text = GetComponent<engine::Text>()) text->color.a = 0;
}

void WalkOutHint::LateUpdate() {
  auto* text = GetComponent<engine::Text>();
  if (!text) return;
  const engine::FloatingJoystick* stick = joystick.get();
  const bool pushing = stick && glm::length(stick->Direction()) > threshold;
  // At 6 per second a full fade takes about 0.17 s, in either direction. A missing joystick counts
  // as not pushing.
  const float step = fadePerSecond * engine().time().deltaTime;
  text->color.a = std::clamp(text->color.a + (pushing ? step : -step), 0.0f, 1.0f);
}

FL_REGISTER_COMPONENT(UpgradeRowFeedback)
FL_REGISTER_COMPONENT(WalkOutHint)

}  // namespace game
