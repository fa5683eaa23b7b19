// NavMeshAgent requests; the movement itself is the Navigation service's.
#include "engine/nav/nav_mesh_agent.h"

#include "engine/core/engine.h"
#include "engine/nav/navigation.h"

namespace engine {

FL_REGISTER_COMPONENT(NavMeshAgent)

namespace {
// Closer than this counts as the same destination (a marker that has not moved).
constexpr float kSameDestination = 1e-4f;
}  // namespace

void NavMeshAgent::SetDestination(Vec3 target) {
  if (hasDestination_ && glm::length(target - destination) < kSameDestination) return;
  destination = target;
  hasDestination_ = true;
  requestPending_ = true;
  arrived_ = false;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  requestPending_ = false;
  arrived_ = false;
  remainingDistance = 0;
  if (auto* nav = engine().Find<Navigation>()) nav->Release(*this);
}

void NavMeshAgent::OnEnable() {
  engine().Get<Navigation>().Add(*this);
}

void NavMeshAgent::OnDisable() {
  // Leaving the crowd drops the path, as a mature engine's agent does.
  hasDestination_ = requestPending_ = arrived_ = false;
  velocity = Vec3(0);
  if (auto* nav = engine().Find<Navigation>()) nav->Remove(*this);
}

std::string NavMeshAgent::Validate() const {
  if (!(speed >= 0 && acceleration > 0 && angularSpeed >= 0 && stoppingDistance >= 0))
    return "NavMeshAgent.speed, angularSpeed and stoppingDistance must not be negative and "
           "acceleration must be greater than 0";
  if (!(radius > 0 && height > 0)) return "NavMeshAgent.radius and height must be greater than 0";
  return {};
}

}  // namespace engine
