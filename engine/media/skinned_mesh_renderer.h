// SkinnedMeshRenderer: a body-part mesh whose materials game code swaps at run time (a welded
// dummy part takes its piece's material). No bones: the part moves with its transform.
#pragma once

#include <vector>

#include "engine/media/renderer.h"

namespace engine {

class SkinnedMeshRenderer final : public Renderer {
 public:
  // The list as the scene set it up, for code that sizes a replacement list from it.
  const std::vector<AssetRef<Material>>& sharedMaterials() const { return materials; }

  FL_COMPONENT(SkinnedMeshRenderer, Renderer, FL_FIELDS(), FL_OPS())
};

}  // namespace engine
