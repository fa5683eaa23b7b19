// MeshRenderer: draws one of the built-in meshes with its materials at the object's transform.
#pragma once

#include "engine/media/renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
 public:
  FL_COMPONENT(MeshRenderer, Renderer, FL_FIELDS(), FL_OPS())
};

}  // namespace engine
