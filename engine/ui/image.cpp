// Image and its base Graphic: registration and the fill's scene-data checks.
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Image::clampedFillAmount() const {
  return std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
}

std::string Image::Validate() const {
  if (!(fillAmount >= 0 && fillAmount <= 1)) return "fillAmount must lie in [0, 1]";
  if (fillOrigin < 0 || fillOrigin > maxFillOrigin())
    return "fillOrigin " + std::to_string(fillOrigin) + " does not exist for this fillMethod (0.." +
           std::to_string(maxFillOrigin()) + ")";
  return {};
}

FL_REGISTER_COMPONENT(Graphic)
FL_REGISTER_COMPONENT(Image)

}  // namespace engine
