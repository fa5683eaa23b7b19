// Material: the surface colour a mesh is drawn with. Assets are shared and immutable at run
// time; code changes how an object looks by pointing its renderer at another material.
#pragma once

#include <string>

#include "engine/core/reflection.h"

namespace engine {

class Material final : public Asset {
 public:
  Color color;                 // base colour (lit); alpha < 1 draws blended
  Color emission{0, 0, 0, 1};  // added unlit, rgb only; black = none
  float smoothness = 0.3f;     // 0 matte .. 1 mirror-like highlight

  std::string OnLoaded() override;

  FL_ASSET(Material, "materials", FL_FIELDS(color, emission, smoothness))
};

}  // namespace engine
