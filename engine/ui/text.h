// Text: a label drawn inside its RectTransform in `color` (alpha fades it), `fontSize` in the
// canvas's units, placed by `alignment`.
#pragma once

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

class Text final : public Graphic {
 public:
  std::string text;
  int fontSize = 36;
  TextAnchor alignment = TextAnchor::MiddleCenter;

  std::string Validate() const override;

  FL_COMPONENT(Text, Graphic, FL_FIELDS(text, fontSize, alignment), FL_OPS())
};

}  // namespace engine
