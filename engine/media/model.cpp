// Model asset registration and its load-time check.
#include "engine/media/model.h"

#include "engine/media/asset_checks.h"

namespace engine {

FL_REGISTER_ASSET(Model)

std::string Model::OnLoaded() {
  path_.clear();
  return ResolveAssetFile(*this, "file", file, path_);
}

}  // namespace engine
