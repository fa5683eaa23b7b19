// Text: a label drawn inside its RectTransform in `color` (alpha fades it), `fontSize` in the
// canvas's units, placed by `alignment`. Lines break only between words; with bestFit a text
// too big for its rect is drawn at the largest size from minFontSize up to fontSize that fits.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
FL_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight)

// Body: the plain face for sentences; Display: a bold rounded face for numbers and titles.
enum class TextFont { Body, Display };
FL_ENUM(TextFont, Body, Display)

class Text final : public Graphic {
 public:
  std::string text;
  int fontSize = 36;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bestFit = true;
  float minFontSize = 0;  // best fit's floor, canvas units; 0: a quarter of fontSize
  TextFont font = TextFont::Body;

  std::string Validate() const override;

  // The width of a text on one line at its font size, canvas units, as the renderer draws it.
  // The renderer installs it while it exists; empty otherwise.
  using WidthMeasure = std::function<float(const Text&)>;
  static void SetWidthMeasure(WidthMeasure measure);
  static const WidthMeasure& widthMeasure();

  FL_COMPONENT(Text, Graphic, FL_FIELDS(text, fontSize, alignment, bestFit, minFontSize, font),
               FL_OPS())
};

}  // namespace engine
