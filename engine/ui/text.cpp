// Text: registration and scene-data checks.
#include "engine/ui/text.h"

namespace engine {

// Checks a label's font sizes and holds the one width-measuring function that all Text objects
// share, empty until SetWidthMeasure stores one.
std::string Text::Validate() const {
  if (fontSize <= 0) return "fontSize must be positive";
  // Negated so that a NaN minFontSize is refused too.
  if (!(minFontSize >= 0 && minFontSize <= fontSize))
    return "minFontSize must lie in [0, fontSize]";
  return {};
}

namespace {
Text::WidthMeasure& Measure() {
  static Text::WidthMeasure measure;
  return measure;
}
}  // namespace

void Text::SetWidthMeasure(WidthMeasure measure) {
  Measure() = std::move(measure);
}
const Text::WidthMeasure& Text::widthMeasure() {
  return Measure();
}

FL_REGISTER_COMPONENT(Text)

}  // namespace engine
