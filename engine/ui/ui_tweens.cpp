// Interface tweens over the elements' fields. Fields and lambdas point into the element, which is
// also the tween's target: the service touches them only while the target lives.
#include "engine/ui/ui_tweens.h"

#include "engine/tween/transform_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::tween {

// Fields of the element itself: the fast form of To, written directly.
Tween Fade(Image& image, float alpha, float duration) {
  return ServiceOf(image).To(image, image.color.a, alpha, duration);
}

Tween Fade(Text& text, float alpha, float duration) {
  return ServiceOf(text).To(text, text.color.a, alpha, duration);
}

Tween FillAmount(Image& image, float fillAmount, float duration) {
  return ServiceOf(image).To(image, image.fillAmount, fillAmount, duration);
}

// The start reads GetAnchoredPosition(), which first follows a Transform that was moved.
Tween AnchorPos(RectTransform& rect, Vec2 anchoredPosition, float duration) {
  RectTransform* p = &rect;
  return ServiceOf(rect).To(
      rect, [p] { return p->GetAnchoredPosition(); }, [p](Vec2 v) { p->SetAnchoredPosition(v); },
      anchoredPosition, duration);
}

}  // namespace engine::tween
