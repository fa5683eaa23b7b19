// FitWidthToText: a badge that grows with the text it holds (the money counter as its digits
// grow): its rect's width is the text's width at its font size plus `padding`, kept between
// minWidth and maxWidth; the text's best fit handles what still does not fit.
//
// Widths come from the measure the renderer installs (Text::SetWidthMeasure), the font it
// draws with; without a renderer (headless runs) an estimate of kEstimatedAdvance em per
// character stands in, so the badge still grows as the digits do.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"

namespace engine {

class FitWidthToText final : public Component {
 public:
  static constexpr float kEstimatedAdvance = 0.62f;

  Ref<Text> text;
  float padding = 0;  // canvas units beside the text (icons, margins)
  float minWidth = 0;
  float maxWidth = 1e6f;

  // The width the rect gets for the text as it reads now.
  float FittedWidth() const;

  void LateUpdate() override;
  std::string Validate() const override;

  FL_COMPONENT(FitWidthToText, Component, FL_FIELDS(text, padding, minWidth, maxWidth), FL_OPS())
};

}  // namespace engine
