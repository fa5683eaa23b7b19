// The crowd: agents in and out of Detour's crowd, their destinations, and the writes back to
// their objects.
#include "engine/nav/navigation.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"

namespace engine {
namespace {

constexpr float kMovingSpeed = 0.05f;  // m/s: slower than this an agent stands and keeps its facing
constexpr float kArrivalSlack = 0.01f;  // m: with stoppingDistance 0 the crowd creeps the last bit
constexpr Vec3 kPlaceExtents{2, 4, 2};  // m: how far off the navmesh an agent may stand
constexpr Vec3 kDestinationExtents{4, 8, 4};
constexpr int kMinCapacity = 64;
constexpr float kMinCrowdRadius = 0.5f;

struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

struct AgentEntry {
  NavMeshAgent* agent = nullptr;  // valid while registered: OnDisable runs before any deletion
  uint64_t id = 0;                // the agent's creation index
  int index = -1;                 // slot in the crowd; -1 while not placed
  Vec3 written{0, 0, 0};          // the object's position as last written by the crowd
  dtCrowdAgentParams params{};    // as last given to the crowd
  bool warned = false;            // off-navmesh warnings are logged once per agent
};

dtCrowdAgentParams ParamsOf(const NavMeshAgent& a) {
  dtCrowdAgentParams p{};
  p.radius = a.radius;
  p.height = a.height;
  p.maxAcceleration = a.acceleration;
  p.maxSpeed = a.isStopped ? 0.0f : a.speed;
  p.collisionQueryRange = a.radius * 12;
  p.pathOptimizationRange = a.radius * 30;
  p.separationWeight = 2;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

// An agent that the crowd does not move neither steers nor avoids; the others avoid it.
dtCrowdAgentParams FollowerParams(const NavMeshAgent& a) {
  dtCrowdAgentParams p = ParamsOf(a);
  p.maxSpeed = 0;
  p.updateFlags = 0;
  return p;
}

bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
  return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
         a.maxSpeed == b.maxSpeed;
}

Vec3 V(const float* p) {
  return {p[0], p[1], p[2]};
}

// Path length to the target: through the corridor's next corners, then straight on.
float RemainingAlongPath(const dtCrowdAgent& ag) {
  float d = 0;
  Vec3 at = V(ag.npos);
  for (int i = 0; i < ag.ncorners; ++i) {
    const Vec3 c = V(&ag.cornerVerts[i * 3]);
    d += glm::length(c - at);
    at = c;
  }
  if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
    d += glm::length(V(ag.targetPos) - at);
  return d;
}

void Face(NavMeshAgent& a, Vec3 velocity, float dt) {
  const Vec3 flat(velocity.x, 0, velocity.z);
  if (glm::length(flat) < kMovingSpeed) return;  // standing: a rotation given by code holds
  Transform& t = a.transform();
  t.SetRotation(RotateTowards(t.rotation(), LookRotation(flat), a.angularSpeed * dt));
}

}  // namespace

struct Navigation::Impl {
  std::unique_ptr<NavMesh> mesh;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;  // declared after the mesh: freed before it
  int capacity = 0;
  float maxRadius = 0;
  std::vector<std::unique_ptr<AgentEntry>> agents;  // sorted by id
  bool bakeTried = false;                           // a lazy bake is tried once per scene

  auto Find(uint64_t id) {
    return std::lower_bound(
        agents.begin(), agents.end(), id,
        [](const std::unique_ptr<AgentEntry>& e, uint64_t key) { return e->id < key; });
  }

  void Unplace(AgentEntry& e) {
    if (crowd && e.index >= 0) crowd->removeAgent(e.index);
    e.index = -1;
  }

  // After a new mesh or crowd every agent is placed again and walks on to its destination.
  void UnplaceAll() {
    for (auto& e : agents) {
      e->index = -1;
      NavMeshAgent& a = *e->agent;
      if (a.hasDestination_ && !a.arrived_) a.requestPending_ = true;
    }
  }

  // Destroyed agents stay registered until their OnDisable at the end of the frame, but leave
  // the crowd at once.
  void DropLeavers() {
    for (size_t i = agents.size(); i-- > 0;) {
      if (!agents[i]->agent->destroyPending()) continue;
      Unplace(*agents[i]);
      agents.erase(agents.begin() + static_cast<long>(i));
    }
  }

  bool EnsureCrowd() {
    float radius = kMinCrowdRadius;
    for (auto& e : agents) radius = std::max(radius, e->agent->radius);
    if (crowd && static_cast<int>(agents.size()) <= capacity && radius <= maxRadius) return true;
    capacity = std::max(kMinCapacity, static_cast<int>(agents.size()) * 2);
    maxRadius = radius;
    crowd.reset(dtAllocCrowd());
    if (!crowd || !crowd->init(capacity, maxRadius, &mesh->detour())) {
      Log::Error("navigation: out of memory for the crowd; agents stay where they are");
      crowd.reset();
      return false;
    }
    // Avoidance as the level needs it: a handful of agents (the helpers, and the worker whom the
    // player steers) on open floor between machines. Two passes of 5 x 2 samples (22 in all)
    // keep them apart as three passes of 7 x 2 (45) did, at half the sampling; a single pass
    // brakes too late and walks an arriving agent onto its point.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    UnplaceAll();
    return true;
  }

  void Warn(AgentEntry& e, const std::string& what) {
    if (e.warned) return;
    e.warned = true;
    Log::Warning("navigation: " + e.agent->gameObject().path() + " " + what);
  }

  void Request(AgentEntry& e) {
    NavMeshAgent& a = *e.agent;
    a.requestPending_ = false;
    Vec3 nav;
    uint32_t poly = 0;
    if (!mesh->Nearest(a.destination, kDestinationExtents, nav, poly)) {
      Warn(e, "was sent off the navmesh; it stays where it is");
      crowd->resetMoveTarget(e.index);
      return;
    }
    crowd->requestMoveTarget(e.index, poly, &nav.x);
  }

  // Adds a new agent, re-adds one that code moved since the last write (a teleport), and hands
  // over changed settings and a new destination.
  void Place(AgentEntry& e) {
    NavMeshAgent& a = *e.agent;
    const Vec3 pos = a.transform().position();
    if (e.index >= 0 && pos != e.written) {
      Unplace(e);
      if (a.hasDestination_ && !a.arrived_) a.requestPending_ = true;
    }
    if (e.index < 0) {
      Vec3 nav;
      uint32_t poly = 0;
      if (!mesh->Nearest(pos, kPlaceExtents, nav, poly)) {
        Warn(e, "stands off the navmesh; it cannot move");
        return;
      }
      if (!Join(e, nav, pos, ParamsOf(a))) return;
    } else {
      Retune(e, ParamsOf(a));
    }
    if (a.requestPending_) Request(e);
  }

  // Adds the agent to the crowd at `nav` (its object stands at `pos`); false, with a warning,
  // when the crowd is full.
  bool Join(AgentEntry& e, const Vec3& nav, const Vec3& pos, const dtCrowdAgentParams& params) {
    e.index = crowd->addAgent(&nav.x, &params);
    if (e.index < 0) {
      Warn(e, "found no room in the crowd");
      return false;
    }
    e.params = params;
    e.written = pos;
    return true;
  }

  // Hands changed settings of an agent in the crowd over to it.
  void Retune(AgentEntry& e, const dtCrowdAgentParams& params) {
    if (SameParams(params, e.params)) return;
    crowd->updateAgentParameters(e.index, &params);
    e.params = params;
  }

  // Puts an agent that the crowd does not move where its object is, moving as its object moved
  // since the last frame; off the navmesh it leaves the crowd until it is back.
  void Follow(AgentEntry& e, float dt) {
    NavMeshAgent& a = *e.agent;
    const Vec3 pos = a.transform().position();
    Vec3 nav;
    uint32_t poly = 0;
    if (!mesh->Nearest(pos, kPlaceExtents, nav, poly)) {
      Unplace(e);
      return;
    }
    if (e.index < 0) {
      if (!Join(e, nav, pos, FollowerParams(a))) return;
    } else {
      Retune(e, FollowerParams(a));
    }
    const Vec3 moved = dt > 0 ? (pos - e.written) / dt : Vec3(0);
    const Vec3 velocity(moved.x, 0, moved.z);
    dtCrowdAgent& ag = *crowd->getEditableAgent(e.index);
    ag.corridor.reset(poly, &nav.x);
    for (int i = 0; i < 3; ++i) {
      ag.npos[i] = nav[i];
      ag.vel[i] = ag.nvel[i] = ag.dvel[i] = velocity[i];
    }
    e.written = pos;
    a.velocity = velocity;
  }

  void Apply(AgentEntry& e, float dt) {
    NavMeshAgent& a = *e.agent;
    const dtCrowdAgent& ag = *crowd->getAgent(e.index);
    Transform& t = a.transform();
    t.SetPosition(mesh->ToWorld(V(ag.npos)));
    e.written = t.position();
    a.velocity = V(ag.vel);
    if (!a.hasDestination_) {
      a.remainingDistance = 0;
    } else if (ag.targetState == DT_CROWDAGENT_TARGET_VALID && !a.arrived_) {
      a.remainingDistance = RemainingAlongPath(ag);
      // Arrived: release the crowd target so the agent brakes and stays, while the destination
      // is kept (asking for it again changes nothing).
      if (a.remainingDistance <= std::max(a.stoppingDistance, kArrivalSlack)) {
        crowd->resetMoveTarget(e.index);
        a.arrived_ = true;
      }
    } else {
      a.remainingDistance = glm::length(a.destination - e.written);
    }
    Face(a, a.velocity, dt);
  }
};

Navigation::Navigation(Engine& engine) : Service(engine), impl_(std::make_unique<Impl>()) {}

Navigation::~Navigation() = default;

void Navigation::SceneLoaded() {
  // A scene without floors or agents has no navigation yet; agents appearing later bake lazily.
  impl_->bakeTried = false;
  if (impl_->agents.empty() && !engine().FindObjectOfType<NavMeshSurface>()) return;
  impl_->bakeTried = true;
  Bake();
}

void Navigation::SceneUnloading() {
  impl_->crowd.reset();
  impl_->mesh.reset();
  impl_->bakeTried = false;
}

void Navigation::AfterUpdate(float dt) {
  Impl& m = *impl_;
  m.DropLeavers();
  if (m.agents.empty()) return;
  if (!m.mesh && !m.bakeTried) {
    m.bakeTried = true;
    Bake();
  }
  if (!m.mesh || !m.EnsureCrowd()) return;
  for (auto& e : m.agents) {
    if (e->agent->crowdMoves)
      m.Place(*e);
    else
      m.Follow(*e, dt);
  }
  m.crowd->update(dt, nullptr);
  for (auto& e : m.agents)
    if (e->index >= 0 && e->agent->crowdMoves) m.Apply(*e, dt);
}

void Navigation::ReportStats(std::vector<std::pair<std::string, double>>& out) const {
  out.emplace_back("nav.agents", static_cast<double>(impl_->agents.size()));
  out.emplace_back("nav.polys", static_cast<double>(polyCount()));
}

bool Navigation::Bake() {
  Impl& m = *impl_;
  std::string error;
  std::unique_ptr<NavMesh> mesh = NavMesh::Bake(CollectNavGeometry(engine()), error);
  if (!mesh) {
    Log::Error("navigation: cannot bake the navmesh: " + error +
               (m.mesh ? "; the previous navmesh stays" : "; agents stay where they are"));
    return false;
  }
  m.crowd.reset();
  m.mesh = std::move(mesh);
  m.UnplaceAll();
  return true;
}

bool Navigation::hasNavMesh() const {
  return impl_->mesh != nullptr;
}

int Navigation::polyCount() const {
  return impl_->mesh ? impl_->mesh->polyCount() : 0;
}

bool Navigation::SamplePosition(Vec3 p, float maxDistance, Vec3& out) const {
  if (!impl_->mesh) return false;
  Vec3 nav;
  uint32_t poly = 0;
  if (!impl_->mesh->Nearest(p, Vec3(maxDistance, 2 * maxDistance, maxDistance), nav, poly))
    return false;
  out = impl_->mesh->ToWorld(nav);
  return true;
}

bool Navigation::FindPath(Vec3 from, Vec3 to, float maxDistance, std::vector<Vec3>& corners) const {
  corners.clear();
  if (!impl_->mesh) return false;
  return impl_->mesh->StraightPath(from, to, Vec3(maxDistance, 2 * maxDistance, maxDistance),
                                   corners);
}

void Navigation::Add(NavMeshAgent& agent) {
  auto it = impl_->Find(agent.creationIndex());
  if (it != impl_->agents.end() && (*it)->id == agent.creationIndex()) return;
  auto e = std::make_unique<AgentEntry>();
  e->agent = &agent;
  e->id = agent.creationIndex();
  impl_->agents.insert(it, std::move(e));
}

void Navigation::Remove(NavMeshAgent& agent) {
  auto it = impl_->Find(agent.creationIndex());
  if (it == impl_->agents.end() || (*it)->id != agent.creationIndex()) return;
  impl_->Unplace(**it);
  impl_->agents.erase(it);
}

void Navigation::Release(NavMeshAgent& agent) {
  auto it = impl_->Find(agent.creationIndex());
  if (it != impl_->agents.end() && (*it)->id == agent.creationIndex() && impl_->crowd &&
      (*it)->index >= 0)
    impl_->crowd->resetMoveTarget((*it)->index);
}

}  // namespace engine
