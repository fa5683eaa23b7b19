// FitWidthToText: the measured (or estimated) width into sizeDelta.x.
#include "engine/ui/fit_width_to_text.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Code points of UTF-8 text (continuation bytes not counted).
size_t CharacterCount(const std::string& s) {
  // Continuation bytes have 10 as their top two bits, which the mask isolates; a two-byte letter
  // such as é counts once.
  return static_cast<size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

// Without a text the width is the padding alone, still clamped. By the estimate, five characters
// at font size 40 with padding 20 give 0.62 * 40 * 5 + 20 = 144.
float FitWidthToText::FittedWidth() const {
  const Text* t = text.get();
  float width = 0;
  if (t) {
    const Text::WidthMeasure& measure = Text::widthMeasure();
    width = measure ? measure(*t) : kEstimatedAdvance * t->fontSize * CharacterCount(t->text);
  }
  // std::clamp requires its upper bound not to be below the lower one, so a maxWidth under
  // minWidth is raised to it.
  return std::clamp(width + padding, minWidth, std::max(minWidth, maxWidth));
}

void FitWidthToText::LateUpdate() {
  auto* rect = GetComponent<RectTransform>();
  if (!rect) return;
  const float width = FittedWidth();
  // Starts from the current size so that the height is kept.
  Vec2 size = rect->sizeDelta();
  size.x = width;
  rect->SetSizeDelta(size);
}

std::string FitWidthToText::Validate() const {
  if (!GetComponent<RectTransform>()) return "FitWidthToText needs a RectTransform on its object";
  if (!(padding >= 0 && minWidth >= 0 && maxWidth >= minWidth))
    return "need padding, minWidth >= 0 and maxWidth >= minWidth";
  return {};
}

FL_REGISTER_COMPONENT(FitWidthToText)

}  // namespace engine
