// Interface tweens as getter/setter pairs over the elements' fields. The lambdas hold raw
// pointers to the element, which is also the tween's target: the service calls them only while
// the target lives.
#include "engine/tween/ui_tweens.h"

#include "engine/tween/transform_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::tween {
namespace {
// Image and Text alike: the alpha of their colour.
template <class Element>
Tween FadeColor(Element& element, float alpha, float duration) {
  Element* p = &element;
  return ServiceOf(element).To(element, [p] { return p->color.a; }, [p](float a) { p->color.a = a; }, alpha,
                               duration);
}
}  // namespace

Tween Fade(Image& image, float alpha, float duration) { return FadeColor(image, alpha, duration); }
Tween Fade(Text& text, float alpha, float duration) { return FadeColor(text, alpha, duration); }

Tween FillAmount(Image& image, float fillAmount, float duration) {
  Image* p = &image;
  return ServiceOf(image).To(image, [p] { return p->fillAmount; }, [p](float f) { p->fillAmount = f; }, fillAmount,
                             duration);
}

// The start reads GetAnchoredPosition(), which first follows a Transform that was moved.
Tween AnchorPos(RectTransform& rect, Vec2 anchoredPosition, float duration) {
  RectTransform* p = &rect;
  return ServiceOf(rect).To(rect, [p] { return p->GetAnchoredPosition(); },
                            [p](Vec2 v) { p->anchoredPosition = v; }, anchoredPosition, duration);
}

}  // namespace engine::tween
