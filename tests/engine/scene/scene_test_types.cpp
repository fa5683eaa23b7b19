/*
 * Registers the test asset and components with the engine, and reports when NeedsTwoChildren has
 * too few children.
 */
#include "scene_test_types.h"

#include "engine/core/game_object.h"

namespace scenetest {

FL_REGISTER_ASSET(Paint)
FL_REGISTER_COMPONENT(Probe)
FL_REGISTER_COMPONENT(NeedsTwoChildren)

std::string NeedsTwoChildren::Validate() const {
  int n = transform().childCount();
  return n >= 2 ? "" : "needs children 0 and 1 (has " + std::to_string(n) + ")";
}

}  // namespace scenetest
