// Renderer base registration and material helpers.
#include "engine/media/renderer.h"

namespace engine {

FL_REGISTER_COMPONENT(Renderer)

const Material* Renderer::material() const {
  return materials.empty() ? nullptr : materials.front().get();
}

void Renderer::SetAllMaterials(const AssetRef<Material>& m) {
  if (materials.empty()) materials.resize(1);
  for (auto& entry : materials) entry = m;
}

}  // namespace engine
