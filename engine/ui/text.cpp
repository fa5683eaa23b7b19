// Text: registration and scene-data checks.
#include "engine/ui/text.h"

namespace engine {

std::string Text::Validate() const {
  if (fontSize <= 0) return "fontSize must be positive";
  if (!(minFontSize >= 0 && minFontSize <= fontSize)) return "minFontSize must lie in [0, fontSize]";
  return {};
}

FL_REGISTER_COMPONENT(Text)

}  // namespace engine
