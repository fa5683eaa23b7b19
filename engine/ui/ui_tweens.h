// Tweens of interface elements, built on TweenService::To over their fields: image and text alpha
// fades, image fill amount and a rect's anchored position. Each finds the service through the
// element's engine.
//
//   engine::tween::Fade(image, 0.0f, 0.3f).SetDelay(0.5f);
#pragma once

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {
class Image;
class Text;
class RectTransform;
}  // namespace engine

namespace engine::tween {

// The colour's alpha to `alpha`; red, green and blue are left to whatever else sets them.
Tween Fade(Image& image, float alpha, float duration);
Tween Fade(Text& text, float alpha, float duration);
Tween FillAmount(Image& image, float fillAmount, float duration);
Tween AnchorPos(RectTransform& rect, Vec2 anchoredPosition, float duration);

}  // namespace engine::tween
